/*
 * Changes one key of a settings file and leaves the other lines in place. withSetting builds the
 * new text in memory; saveSetting puts the refusals, the folder and the reading of the old text
 * before the one write, so a problem found earlier leaves the old file as it was. useAndSavePort
 * wraps this in the front ends' sequence and reports the step that stopped it. Problems travel as
 * strings, empty for success.
 */
#include "PortSetting.h"

#include "AtomicFile.h"
#include "SettingsFile.h"
#include "SettingsPaths.h"
#include "UserText.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstring>
#include <sstream>

namespace {

const std::string newFileHeader = "# Settings of keysend and keypanel; see keysend(1), section FILES.\n";

std::string settingLine(const std::string& key, const std::string& value)
{
    return key + " = " + value + "\n";
}

std::string systemError(const std::string& what, const std::string& path, int error)
{
    return "cannot " + what + " " + path + ": " + std::strerror(error);
}

} // namespace

std::string withPortSetting(const std::string& text, const std::string& spec)
{
    return withSetting(text, portKey, spec);
}

std::string withSetting(const std::string& text, const std::string& key, const std::string& value)
{
    // The mark the editor put first stays first.
    std::string result = startsWithByteOrderMark(text) ? byteOrderMark : "";
    // Taken before anything is appended, so that comparing with it later tells whether a line was
    // kept.
    const std::size_t markSize = result.size();
    bool replaced = false;
    std::istringstream lines(text.substr(markSize));
    std::string line;
    // getline drops the line end and each kept line gets one back, so a last line without a
    // newline gains it and an added setting starts on its own line.
    while (std::getline(lines, line)) {
        const std::optional<SettingLine> setting = splitSettingLine(line);
        // A line that holds the key but no "=" has no value; it is no setting and is kept like any
        // other line.
        const bool isKeyLine = setting && setting->value && setting->key == key;
        // Saving c over the lines "port = a", "# note", "port = b" gives "port = c", "# note": the
        // first match is rewritten and the second falls through both branches.
        if (isKeyLine && !replaced)
            result += settingLine(key, value);
        else if (!isKeyLine)
            result += line + "\n";
        replaced = replaced || isKeyLine;
    }
    // A result no longer than the mark means that the text held no lines, and only then does the
    // header come first.
    if (!replaced)
        result += (result.size() == markSize ? newFileHeader : std::string()) + settingLine(key, value);
    return result;
}

std::string unsavablePortProblem(const std::string& spec)
{
    // A line break would make a second line of the file.
    if (spec.find_first_of("\r\n") != std::string::npos)
        return "a port name with a line break cannot be saved";
    // The file would read it back cut at the comment.
    if (withoutComment(spec) != spec)
        return "a port name with a blank before a \"#\" cannot be saved: the \"#\" would begin a comment";
    return {};
}

std::string savePortSetting(const std::string& path, const std::string& spec)
{
    return saveSetting(path, portKey, spec);
}

std::string saveSetting(const std::string& path, const std::string& key, const std::string& value)
{
    // The port check serves every key, since all values share one line format and its comments.
    const std::string unsavable = unsavablePortProblem(value);
    if (!unsavable.empty())
        return unsavable;
    const std::string noFolder = createFolderFor(path);
    if (!noFolder.empty())
        return noFolder;

    // The old text, empty when there is no file yet. A file that cannot be
    // read must not be replaced by one without its lines.
    std::string text;
    int error = 0;
    if (!readWholeFile(path, text, error) && error != ENOENT)
        return systemError("read", path, error) + "; nothing was saved";
    // userText serves only as a test here; withSetting gets the text as it was read and deals with
    // the mark itself.
    if (!userText(text))
        return path + ": " + notTextProblem + "; nothing was saved";

    return writeFileAtomically(path, withSetting(text, key, value));
}

PortUseAndSave useAndSavePort(const std::string& spec, const std::function<std::string()>& usePort)
{
    const std::string path = userSettingsPath();
    std::string problem = unsavablePortProblem(spec);
    if (!problem.empty())
        return {PortUseAndSave::Step::unsavable, problem, path};
    // usePort runs only for a name that can be saved, and a port that fails it is not saved, so
    // the old setting stays.
    problem = usePort();
    if (!problem.empty())
        return {PortUseAndSave::Step::portFails, problem, path};
    problem = savePortSetting(path, spec);
    if (!problem.empty())
        return {PortUseAndSave::Step::notSaved, problem, path};
    return {PortUseAndSave::Step::saved, {}, path};
}

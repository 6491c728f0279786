#include "TransferWindow.h"

#include "TextHelpers.h"

#include <FL/Enumerations.H>

#include <algorithm>
#include <utility>

namespace {

constexpr int windowWidth = 440;
constexpr int windowHeight = 190;
constexpr int margin = 10;
constexpr int lineHeight = 25;
constexpr int fieldWidth = windowWidth - 2 * margin;
constexpr int outcomeTop = margin + 2 * (lineHeight + margin / 2);
constexpr int buttonWidth = 110;
constexpr int buttonHeight = 28;
constexpr int footTextSize = 11;
constexpr int gapToMainWindow = 20;

// A line of text that looks like a label, but can be selected and copied.
Fl_Output* textLine(int y, int size = FL_NORMAL_SIZE)
{
    auto* line = new Fl_Output(margin, y, fieldWidth, lineHeight);
    line->box(FL_FLAT_BOX);
    line->color(FL_BACKGROUND_COLOR);
    line->textsize(size);
    return line;
}

// The outcome's lines, each as a sentence starts.
std::string asSentences(const std::string& text)
{
    std::string shown;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        shown += sentenceStart(text.substr(from, end - from)) + "\n";
    return shown + sentenceStart(text.substr(from));
}

} // namespace

TransferWindow::TransferWindow(CancelRun cancelRun)
    : Fl_Window(windowWidth, windowHeight)
    , cancelRun(std::move(cancelRun))
{
    file = textLine(margin);
    figures = textLine(margin + lineHeight + margin / 2);
    outcome = new WrappedMessage(margin, outcomeTop, fieldWidth, lineHeight * 2);
    foot = textLine(windowHeight - margin - buttonHeight, footTextSize);
    foot->resize(margin, windowHeight - margin - buttonHeight, fieldWidth - buttonWidth - margin, buttonHeight);
    cancelButton = new Fl_Button(windowWidth - margin - buttonWidth, windowHeight - margin - buttonHeight,
                                 buttonWidth, buttonHeight, "Cancel");
    end();
    set_modal();
    callbacks.bind(this, &TransferWindow::cancelClicked, cancelButton);
    callbacks.bind(this, &TransferWindow::closeClicked, this);
}

void TransferWindow::begin(TransferStatus::Kind kind, const std::string& path, const std::string& midiPort,
                           const Fl_Window& mainWindow)
{
    recording = kind == TransferStatus::Kind::backup;
    running = true;
    closeAtEnd = false;
    label(recording ? "Fennowick: back up" : "Fennowick: restore");
    file->value(((recording ? "Backing up to " : "Restoring from ") + path).c_str());
    figures->value(progressText({}, recording).c_str());
    outcome->showText("");
    foot->value(("MIDI port: " + midiPort).c_str());
    cancelButton->label("Cancel");
    cancelButton->activate();
    position(mainWindow.x() + mainWindow.w() + gapToMainWindow, mainWindow.y());
    show();
}

// The progress is told without text until the first figures come.
void TransferWindow::showStatus(const TransferStatus& status)
{
    if (!running)
        return;
    if (status.phase == TransferStatus::Phase::running) {
        if (!status.text.empty())
            showFigures(status.progress);
        return;
    }
    running = false;
    if (closeAtEnd) {
        hide();
        return;
    }
    showFigures(status.progress);
    outcome->showText(asSentences(status.text));
    cancelButton->label("Close");
    cancelButton->activate();
    redraw();
}

// The figures change ten times a second: a selection made to copy them is
// kept, the whole line when it was whole.
void TransferWindow::showFigures(const TransferProgress& progress)
{
    const int from = std::min(figures->position(), figures->mark());
    const int to = std::max(figures->position(), figures->mark());
    const bool whole = from == 0 && to == figures->size() && to > 0;
    figures->value(progressText(progress, recording).c_str());
    if (whole)
        figures->position(0, figures->size());
    else if (from != to)
        figures->position(std::min(from, figures->size()), std::min(to, figures->size()));
}

// While the run goes on it ends its own way; the window waits for that.
void TransferWindow::cancelClicked()
{
    if (!running) {
        hide();
        return;
    }
    cancelRun();
    cancelButton->label("Cancelling…");
    cancelButton->deactivate();
}

void TransferWindow::closeClicked()
{
    closeAtEnd = running;
    cancelClicked();
}

#pragma once

#include "MidiPort.h"

#include <cstddef>
#include <string>
#include <vector>

// The .syx file: complete System Exclusive messages (F0, 7-bit data, F7) one
// after another, nothing else, as MIDI tools send and record them.

struct SyxContent {
    std::vector<MidiBytes> messages;
    std::string problem; // "byte N: what", empty when the whole is good
};

// The bytes of all the messages.
std::size_t totalBytes(const std::vector<MidiBytes>& messages);

// Checks bytes whole and splits them into messages.
SyxContent checkSyx(const MidiBytes& bytes);

// The same for the bytes of the file called name; problems name it.
SyxContent checkSyxFile(const std::string& name, const MidiBytes& bytes);

// Reads and checks the file at path; problems name the file.
SyxContent readSyxFile(const std::string& path);

// Whether a backup may be written to path; asked before any key is pressed.
struct BackupTarget {
    enum class Problem { none, exists, cannotWrite } problem = Problem::none;
    std::string message;
};
BackupTarget checkBackupTarget(const std::string& path, bool replace);

// Writes the messages as the whole file at path, never half written.
// Returns what went wrong, empty when written.
std::string writeSyxFile(const std::string& path, const std::vector<MidiBytes>& messages);

#pragma once

// The name the program was run by, without its folders, for anything that
// shows which program holds a resource.
const char* programShortName();

#pragma once
// `herd validate [--root DIR] [--types] FILE...`: checks template files and names every
// fault; exits 1 when any file has one.

namespace herd {

// Takes the arguments after "validate".
int RunValidateCommand(int argc, char** argv);

}  // namespace herd

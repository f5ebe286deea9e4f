#pragma once
// What the program was built as; the values come from the build (the project's version, and
// the commit of the checkout with "-dirty" when it had changes), written at every build.
namespace herd {

extern const char* const kBuildVersion;
extern const char* const kBuildCommit;

}  // namespace herd

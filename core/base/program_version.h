#pragma once
// The program's name and the version text of this build, fixed in the build: the login form
// shows the text, the registration row keeps it (Registration.VerNo, where the support site
// reads which build a club runs) and the about box repeats it. The text is the year 2009, the
// product code (the program's name), the major version and the build number, blank-separated.
namespace vd {

inline constexpr char kProgramName[] = "Velmora";
inline constexpr char kBuildNumber[] = "0012";
inline constexpr char kVersionText[] = "2009 Velmora 1 0012";

}  // namespace vd

#pragma once
// Windows that live as long as the program (the planner, the court grids) only minimise when
// they are closed. The application's quit closes every window first and gives up when one
// refuses, so such a window must let itself be closed while the application quits.
namespace vd {

// Starts watching the application's quit (once; later calls do nothing). A window that refuses
// ordinary closes calls it when it is made.
void watchApplicationQuit();
// True while the application's quit is closing the windows.
bool applicationQuitting();

}  // namespace vd

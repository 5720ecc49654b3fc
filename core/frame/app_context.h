#pragma once
// What a subsystem needs from the program when it plugs into the main window, in one object
// handed to each frame module: the data module, the workstation settings, the current user,
// the current member, the main window's commands, the login's jobs and the runtime folder.
// New code takes these from here rather than from the program-wide accessors.
#include <QString>

namespace vd {

class CommandTable;
class MemberContext;
class TData;
struct LoginHooks;
struct TUser;
struct WorkstationSettings;

struct AppContext {
    TData& data;
    WorkstationSettings& settings;  // VLINI.INI, read before the main window was made
    TUser& user;                    // the user logged in now
    MemberContext& member;          // the current member, held by the main window
    CommandTable& commands;         // the main window's commands
    LoginHooks& login;              // the jobs of each login and of program end
    QString runtimeFolder;          // the private folder of the lock and the local sockets
};

}  // namespace vd

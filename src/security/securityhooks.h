#pragma once
#include <QString>
#include <functional>

// What the users code asks of the main window and the help, which are built
// later: the start-up installs the real ones, tests their own. Without one
// installed the call does nothing.

// The main window's status bar text.
void SetStatusMessageHook(std::function<void(const QString &)> hook);
void ShowSecurityStatusMessage(const QString &text);

// Ends the program after the login dialog's Close.
void SetTerminatingHook(std::function<void()> hook);
void RequestProgramTermination();

// Told of each pause that repeated login failures begin (the login refuses
// attempts until it ends); nothing ever sleeps. Tests record the pauses.
void SetLoginDelayHook(std::function<void(int milliseconds)> hook);
void LoginDelay(int milliseconds);

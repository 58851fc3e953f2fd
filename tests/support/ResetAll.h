#pragma once
// Puts the whole system back to the state of a fresh start: every folder's globals, the session
// log hook, and the registrations and hooks the program keeps in function-local tables (menu
// windows, parameter windows, the modal-window runner, test faults). RootedTest calls it before
// and after each test, so no fixture clears a table by hand and no hook outlives its test.

namespace testsupport {

void ResetAll();

}  // namespace testsupport

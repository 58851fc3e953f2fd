#pragma once
// Globals of the application object and its master records.

#include <QString>

// The data folder as the system writes it, without a trailing backslash.
extern QString gPercorsoDati;

namespace model {

constexpr const char* kPercorsoDatiPredefinito = "C:\\KALMIR\\ORVELPRO";

void ResetGlobals();

}  // namespace model

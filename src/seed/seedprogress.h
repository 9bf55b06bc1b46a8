#pragma once

class kClassZorvDatabase;
class QProgressBar;

// The progress bar of a methodology restore, kept in the database object's
// SeedProgressBar. Positions never leave the bar's range: Qt ignores a value
// outside it, so a step past the maximum would freeze the bar short of full.

// Stores the bar (or none); with a bar, sets its range, the position clamped
// to it, and shows it.
void StartSeedProgress(kClassZorvDatabase &db, QProgressBar *bar, int maximum, int minimum, int position);
// Advances the stored bar by n, stopping at its maximum; nothing without a bar.
void StepSeedProgress(kClassZorvDatabase &db, int n);
// Sets the stored bar to its maximum and lets go of it; the bar stays shown.
void FinishSeedProgress(kClassZorvDatabase &db);

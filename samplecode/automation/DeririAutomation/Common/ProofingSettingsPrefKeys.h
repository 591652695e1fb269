#pragma once

// The proofing settings dialog's position key (a position base: ".top",
// ".left", ".bottom", ".right", 16-bit each). Internal linkage: each source
// that includes the header has its own copy.

constexpr const char kProofingSettingsDialogPositionPrefStr[] = "ProofingSettings.PositionDLOG";

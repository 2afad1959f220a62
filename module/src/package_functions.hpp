// The bodies of the package functions that the root namespace adds inline.
#pragma once

// Writes "success!" to the host console, without a line end.
void testPkgStuff();
// Prints the binding registry of the current VVM; no row is starred.
void dumpReg();

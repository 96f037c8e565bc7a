// The OMEGA engine linked into the program (the browser build, where no library can be loaded at
// run time): the address of each of its 201 entries, in binding order. The engine's functions are
// compiled under other names (omegaLinked_ + the entry's name, see omega_linked_names.h made by
// the build), so they do not clash with the binding's pointers of the same names.
#pragma once

// Entry index's function, or null where the engine does not implement that entry (or the index is
// outside 0..200).
void* OMEGA_LinkedEntry(int index);

// A handle that stands for the linked engine (never null).
void* OMEGA_LinkedEngine();

// The linked engine's extension of that name (OMEGA_EXTENSIONS), or null.
void* OMEGA_LinkedExtension(const char* name);

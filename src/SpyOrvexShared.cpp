// The shared object is the static archive taken whole; this file only gives
// the target a source of its own.

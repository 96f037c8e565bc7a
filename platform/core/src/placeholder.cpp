// Filled in by the host implementation.

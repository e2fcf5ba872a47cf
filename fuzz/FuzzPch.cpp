// Compiled only for the precompiled headers the fuzz harnesses share.

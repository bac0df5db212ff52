# Wine tests of the main program's foundation.

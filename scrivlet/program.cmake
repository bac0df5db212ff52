# Windows only: the main program (filled in below as its parts land).

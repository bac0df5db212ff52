// SCRecog: the recognition kernel. The main program binds these exports at load time; the
// engine behind them lives in outside/screcog. All exports use the Windows API calling convention
// (__stdcall on x86) and carry undecorated names.
#pragma once
#include <windows.h>

#ifdef SCRECOG_BUILD
#define SCRECOG_API extern "C" __declspec(dllexport)
#else
#define SCRECOG_API extern "C" __declspec(dllimport)
#endif

// Point buffer: pairs of signed 16-bit (x, y); (-1, 0) ends a stroke, (-1, -1) ends the character.
// At most SC_MAX_POINTS pairs. Result slot: SC_RESULT_SLOT bytes; receives a NUL-terminated string
// of at most 10 GBK double-byte characters, best first (empty when nothing was recognised).
enum { SC_MAX_POINTS = 10000, SC_RESULT_SLOT = 514 };
// Range bits (the MatchRange setting).
enum { SC_RANGE_HANZI = 1, SC_RANGE_DIGIT = 2, SC_RANGE_LETTER = 4 };

// Loads the model from the DLL's own folder. Returns nonzero on success.
SCRECOG_API int WINAPI SCInitRecognitionKernel(void);
SCRECOG_API int WINAPI SCExitRecognitionKernel(void);
// Recognises one character among the common characters (and digits/letters as `range` allows).
// Returns the number of candidates written.
SCRECOG_API int WINAPI SCCharacterRecognize(const short* points, char* result, int range);
// Recognises again, ranking the rare and traditional GBK characters as well.
SCRECOG_API int WINAPI SCReCharacterRecognize(const short* points, char* result);

// Personal samples: characters the user taught in his own hand, kept in "scvlearn.dat" in the
// user's data folder (loaded by SCInitRecognitionKernel; a damaged or foreign file is ignored) and
// ranked as extra prototypes of their characters, so that writing like a taught sample brings its
// character first. From 12 samples on, the style they share (how far the horizontals rise, how
// wide the hand writes) is learned from the newest 24 and taken out of all writing before it is
// recognised, so that it helps characters never taught. A character keeps its 5 newest samples,
// the file the 500 newest of all.
// Keeps `points` (a point buffer as above, in any coordinates) as a personal sample of `character`
// (one NUL-terminated GBK double-byte character the model knows) and saves the file before the
// sample counts. Returns 1 when the sample was kept and saved, 0 otherwise (kernel not
// initialised, not such a character, no ink or more than 64 strokes, file not writable); on 0
// nothing changed. May be called while other threads recognise.
SCRECOG_API int WINAPI SCLearnCharacter(const short* points, const char* character);
// Switches the use of personal samples in recognition on (nonzero) or off; returns the previous
// setting (1 or 0). On by default; learning goes on either way.
SCRECOG_API int WINAPI SCUsePersonalSamples(int on);

// Context of the next recognitions, from the program's result line: `previous` is the character
// it sent last (one NUL-terminated GBK double-byte character), or null or "" for none (nothing
// sent yet, or a Backspace, Enter or another key went out since). `focus` is the window it went
// to: once the focus of the foreground application is another window, the character no longer
// counts (null: no such check). `adjust` ("利用联想调整结果状态"): nonzero, SCCharacterRecognize
// ranks candidates the engine finds about as near by how often each character is written and how
// often it follows `previous`; a writing the engine reads clearly keeps its character first. 0:
// the engine's ranking alone. SCReCharacterRecognize always ranks by shape alone. Returns 1 when
// `previous` was taken, 0 when it is no such character (the context then has none); `adjust`
// applies either way. Until the first call: no previous character, adjust on. May be called while
// other threads recognise.
SCRECOG_API int WINAPI SCSetRecognitionContext(const char* previous, HWND focus, int adjust);

// What SCInitRecognitionKernel found in a file of the kernel, for the program to tell the user
// once. `file`: SC_FILE_MODEL ("screcog.model" beside the DLL; without it nothing is recognised)
// or SC_FILE_PERSONAL ("scvlearn.dat"). Returns SC_FILE_STATE_OK; SC_FILE_STATE_MISSING (the
// model only); SC_FILE_STATE_DAMAGED (a damaged model is not used; of damaged personal samples
// the `*kept` whose checksum held were kept and the damaged bytes lie beside the file with ".bad"
// appended); SC_FILE_STATE_UNREADABLE (the file exists but could not be read; a personal file is
// not replaced until it can be); SC_FILE_STATE_UNTOUCHED (damaged personal samples whose bytes
// could not be kept aside: the file is left as it is); -1 for another `file`. Writes the file's
// path into `path`
// (`capacity` bytes, NUL-terminated, cut when longer); `path` and `kept` may be null.
enum { SC_FILE_MODEL = 0, SC_FILE_PERSONAL = 1 };
enum {
  SC_FILE_STATE_OK = 0,
  SC_FILE_STATE_DAMAGED = 1,
  SC_FILE_STATE_UNREADABLE = 2,
  SC_FILE_STATE_MISSING = 3,
  SC_FILE_STATE_UNTOUCHED = 4
};
SCRECOG_API int WINAPI SCGetFileState(int file, char* path, int capacity, int* kept);

// How well the writing reads as one character, for deciding how a run of strokes splits into
// characters: the distance of the best candidate SCCharacterRecognize would give (the same range
// and personal samples), in thousandths; smaller reads better, and distances of different
// writings compare. -1 when nothing can be recognised (no kernel, no candidate).
SCRECOG_API int WINAPI SCCharacterDistance(const short* points, int range);

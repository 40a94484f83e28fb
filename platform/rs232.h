// RS-232 library of the run-time layer: serial ports 1 to 4 on POSIX terminals.
//
// Port n is the device named by the environment variable ZEPHIRAK_COM<n>; without it, the
// device name given to OpenComConfig; when that is empty too, /dev/ttyS<n-1>. Pseudo-terminals
// take the same path as real ports.
//
// Every call sets the error that ReturnRS232Err() gives back: 0 after a call that succeeded,
// RS232_ERR_TIMEOUT (-99) after a read or write whose time-out ran out, another negative code
// otherwise. A call on a port that is not open fails at once with RS232_ERR_PORT_NOT_OPEN and
// returns that code, so a read there gives a negative count and never -99.
#pragma once

enum {
    RS232_NO_ERROR = 0,
    RS232_ERR_INVALID_PORT = -2,       // port number outside 1..RS232_MAX_PORT
    RS232_ERR_PORT_NOT_OPEN = -3,
    RS232_ERR_INVALID_PARAMETER = -4,  // baud rate, framing, buffer, count or time-out
    RS232_ERR_CANNOT_OPEN = -5,        // the device does not exist or cannot be opened
    RS232_ERR_CANNOT_CONFIGURE = -6,   // not a terminal, or its settings were refused
    RS232_ERR_IO = -7,                 // the device failed or went away while in use
    RS232_ERR_IN_USE = -8,             // another program (or port) has the device open
    RS232_ERR_TIMEOUT = -99,
};

enum { RS232_MAX_PORT = 4 };

// Opens port n in raw mode with the given framing: parity 0 none, 1 odd, 2 even; 5 to 8 data
// bits; 1 or 2 stop bits; standard baud rates from 50 to 230400. The queue sizes are accepted
// and not used (the kernel keeps the queues). XON/XOFF starts off and the time-out at 0.5 s.
// A port that is already open is closed and opened again. Both queues start empty.
// The device is held exclusively while the port is open (the terminal's exclusive mode and a
// lock on the device): no other program, and no other port of this one, can open it meanwhile.
// Returns 0, or a negative error code (the port is then closed).
int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);

// Returns 0, or a negative error code (e.g. the port was not open).
int CloseCom(int port);

// mode non-zero: XON/XOFF handshaking in both directions; 0: none. Returns 0 or an error code.
int SetXMode(int port, int mode);

// Time-out of each later read or write on the port: a whole call ends at most this many
// seconds after it began. 0 takes only what has already arrived. Returns 0 or an error code.
int SetComTime(int port, double timeoutSeconds);

// Discard what has been received and not read / written and not yet sent.
int FlushInQ(int port);
int FlushOutQ(int port);

// Sends the low 8 bits of byte. Returns them (0..255), or a negative error code
// (RS232_ERR_TIMEOUT when the line stayed blocked, e.g. by XOFF, for the whole time-out).
int ComWrtByte(int port, int byte);

// Reads until terminationByte (0..255) has been received, maxCount bytes are stored, or the
// time-out runs out. The terminator is consumed and not stored; no zero byte is added, and
// the buffer past the returned count is left untouched. A line longer than maxCount is cut
// there and its rest is left for the next read. Returns the count stored (the error is -99 if
// the time-out ended the read, else 0), or a negative error code when the read failed.
int ComRdTerm(int port, char *buffer, int maxCount, int terminationByte);

// Reads count bytes, or fewer when the time-out ends the read (the error is then -99).
// Returns the count stored, or a negative error code.
int ComRd(int port, char *buffer, int count);

// The error of the last call of this library.
int ReturnRS232Err(void);

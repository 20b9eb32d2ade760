// CInstrumentLink: the link to the instruments of the ВАРНИСТ protocol on a serial line.
//
// Both directions use one frame layout, 16-bit fields low byte first:
//   byte 0 start (0x00), 1 network address, 2..3 length L (the bytes that follow it),
//   4 command, 5 param, 6 element, 7..L+2 data, L+3 checksum (sum of bytes 0..L+2, mod 256).
// A frame is L + 4 bytes long. A reply whose command byte is REPLY_ERROR is an error reply and
// carries the instrument's error code in byte 7.
//
// Result codes of Exchange and Identify:
//   LINK_OK          a valid reply that is not an error reply
//   1..255           a valid error reply: the instrument's error code (an error code 0 reads as
//                    LINK_OK)
//   LINK_NO_REPLY    the reply's length field is zero (a silent line ends here)
//   LINK_BAD_FRAME   wrong checksum, start byte, address, param or element; a length field
//                    that declares a frame longer than the reply buffer; a request whose data
//                    count lies outside 0..LINK_MAX_DATA
//   LINK_PORT_ERROR  the port failed to open (the default beep has sounded)
#pragma once

#include "platform/text/cstring.h"
#include "platform/wintypes.h"

inline constexpr int CMD_READ_PARAM = 16;
inline constexpr int REPLY_ERROR = 0x40;

// Error codes that instruments report in an error reply and that have a meaning of their own.
inline constexpr int INSTRUMENT_NOT_READY = 2;       // not ready for data exchange
inline constexpr int INSTRUMENT_NO_PARAM = 3;        // request error: the parameter has no description
inline constexpr int INSTRUMENT_DATA_NOT_READY = 4;  // the data are not ready
inline constexpr int INSTRUMENT_FAULTY = 255;        // the instrument is faulty

// The network addresses of a line: 0 to LINK_ADDRESS_COUNT - 1.
inline constexpr int LINK_ADDRESS_COUNT = 256;

// The ports the probe asks for: COM1 to COM8. A port table has one element more, element 0
// holding the count.
inline constexpr int LINK_PORT_COUNT = 8;

inline constexpr int LINK_OK = 0;
inline constexpr int LINK_NO_REPLY = 256;
inline constexpr int LINK_BAD_FRAME = 257;
inline constexpr int LINK_PORT_ERROR = 258;

inline constexpr int LINK_BUFFER_SIZE = 1024;
// A request frame is its data plus 8 bytes of header and checksum, and must fit m_txFrame.
inline constexpr int LINK_MAX_DATA = LINK_BUFFER_SIZE - 8;

class CInstrumentLink {
 public:
  CInstrumentLink();

  // One request and one reply with the instrument at `address` on port COM`m_portNumber`:
  // builds the request from the arguments and the first `dataCount` bytes of m_txData, opens
  // and configures the port, writes the request, reads the reply (within 200 ms, ending 40 ms
  // after the last byte), closes the port and validates the reply. Blocks for the whole
  // transaction. Afterwards m_rxFrame and m_rxLength hold the reply, except when the port
  // failed to open: then they keep what they held. A data count outside 0..LINK_MAX_DATA gives
  // LINK_BAD_FRAME before anything is sent, with no port opened and the buffers untouched.
  int Exchange(int address, int command, int param, int element, int dataCount);

  // Reads the name, program date and maker of the instrument at `address` on COM`port` into
  // m_name, m_date and m_maker. Returns the code of the name request when that failed (the
  // three strings are then untouched), otherwise LINK_OK; a failed date or maker request
  // leaves its string empty.
  int Identify(int port, int address);

  // Fills m_ports: element 0 the number of ports found, element n 1 when COMn opened. The
  // probe tries COM1 upward and stops at the first port that does not open.
  void FindPorts();

  BYTE m_txFrame[LINK_BUFFER_SIZE];
  BYTE m_rxFrame[LINK_BUFFER_SIZE];
  BYTE m_txData[LINK_BUFFER_SIZE];
  int m_txLength;
  int m_rxLength;
  int m_portNumber;
  int m_ports[LINK_PORT_COUNT + 1];
  CString m_name;
  CString m_date;
  CString m_maker;

 private:
  void BuildRequest(int address, int command, int param, int element, int dataCount);
  bool TransferRequest();
  int ValidateReply(int address, int param, int element);
};

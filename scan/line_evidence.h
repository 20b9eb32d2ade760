// What a port's reads saw, whatever the results made of it: the evidence the port's findings
// (port_findings.h) rest on. Counted as the bytes come, before any rule of the sweep drops a
// result, so a line given up as noisy keeps what it showed.
#pragma once

#include <map>
#include <set>
#include <string>

namespace scan {

struct LineEvidence {
  int requests = 0;              // requests sent
  long long bytesSent = 0;       // their bytes
  long long bytesReceived = 0;   // every byte read, echoes included
  long long zeroBytes = 0;       // of those but the echoes, 0x00 (a line held at the space level)
  long long ffBytes = 0;         // of those but the echoes, 0xFF
  int echoes = 0;                // copies of a request that the line returned
  long long echoBytes = 0;       // their bytes
  int silentReads = 0;           // reads of an asked address that got no byte
  int frames = 0;                // sound frames: replies of the asked address, late answers
  std::set<int> answering;       // addresses that sent a sound frame of their own
  std::map<int, int> badFrames;  // address -> frames of a frame's length that failed their checksum or fields
  long long junkBytes = 0;       // bytes that formed no frame: in a read, between exchanges, while settling
  std::set<int> junkAddresses;   // addresses whose own reads got bytes that formed no frame
  long long latestLateMs = 0;    // the longest a late answer began after its request, about
  // Two instruments on one address: a second sound frame for a request that had its reply
  // (address -> how often), and a name asked again at the end that came back another
  // (address -> that name, code page 1251 as NameFromReply makes it).
  std::map<int, int> secondFrames;
  std::map<int, std::string> otherNames;
  // Another master on the line: sound frames heard that no request of this scan asked for, and
  // the addresses it polled (address -> polls: a request and its reply count once, a frame
  // whose direction cannot be told once).
  int foreignFrames = 0;
  std::map<int, int> polled;
};

}  // namespace scan

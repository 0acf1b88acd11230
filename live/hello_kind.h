// What a recorder's hello says about the protocol it speaks.
#pragma once

#include "live/wire_formats.h"

namespace live {

enum class HelloKind {
  kNone,          // no hello arrived
  kTagged,        // "VeLm"
  kPlain,         // plain protocol
  kPlainRefused,  // plain protocol, the recorder refuses this client
  kUnknown,       // none of the three markers: treated like a failed tagged hello
};

inline HelloKind ClassifyHello(const ServerHello& hello) {
  if (!hello.received) return HelloKind::kNone;
  switch (hello.Word(0)) {
    case kServerMagic: return HelloKind::kTagged;
    case kPlainHello: return HelloKind::kPlain;
    case kPlainRefused: return HelloKind::kPlainRefused;
    default: return HelloKind::kUnknown;
  }
}

}  // namespace live

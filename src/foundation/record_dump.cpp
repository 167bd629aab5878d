/*
 * Builds JSON by appending to m_out, with m_needComma telling whether a value already stands
 * before the next one at the current level. Key writes the pending comma and sets the flag again;
 * an opening bracket clears it and a closing one sets it. Record writes no comma before its own
 * brace, so that is left to its caller, as RecordList and Optional do. Nested records come in
 * through DumpLists, which calls back into the dumper.
 */
#include "foundation/record_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/globals.h"
#include "platform/text/sjis.h"

namespace {
// The byte 0xFF gives 255 when unsigned and -1 otherwise. Sizes other than 1 and 2 read four
// bytes, so Record handles 8-byte members itself.
long long ReadInt(const uint8_t* p, int size, bool isUnsigned) {
  switch (size) {
    case 1: {
      uint8_t v;
      std::memcpy(&v, p, 1);
      return isUnsigned ? v : static_cast<int8_t>(v);
    }
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return isUnsigned ? v : static_cast<int16_t>(v);
    }
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return isUnsigned ? static_cast<long long>(v) : static_cast<int32_t>(v);
    }
  }
}

// The shortest text that reads back as the same double (0.4, not 0.40000000000000002).
std::string FormatDouble(double d) {
  // JSON has no notation for infinities or NaN.
  if (!std::isfinite(d)) return "null";
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), d);
  // to_chars writes no closing zero, so the end has to come from r.ptr.
  return std::string(buf, r.ptr);
}
}  // namespace

void cRecordDumper::Key(const char* name) {
  if (m_needComma) m_out += ',';
  m_needComma = true;
  if (name) {
    String(name);
    m_out += ':';
  }
}

void cRecordDumper::String(const std::string& sjis) {
  // Converted before escaping, because a trail byte in code page 932 may be 0x5C and would be
  // escaped as a backslash.
  const std::string u = plat::SjisToUtf8(sjis);
  m_out += '"';
  // Unsigned, or UTF-8 bytes from 0x80 up could compare as negative and land in the control
  // character branch.
  for (unsigned char c : u) {
    switch (c) {
      case '"':
        m_out += "\\\"";
        break;
      case '\\':
        m_out += "\\\\";
        break;
      case '\n':
        m_out += "\\n";
        break;
      case '\r':
        m_out += "\\r";
        break;
      case '\t':
        m_out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof(buf), "\\u%04x", c);
          m_out += buf;
        } else {
          m_out += static_cast<char>(c);
        }
    }
  }
  m_out += '"';
}

void cRecordDumper::Record(cDataRecord& record) { Record(record, nullptr, 0); }

void cRecordDumper::Record(cDataRecord& record, const char* leadName, long long leadValue) {
  record.Register(g_nDataVersion);
  m_out += '{';
  m_needComma = false;
  if (leadName) Number(leadName, leadValue);
  int index = 0;
  for (const DATAFIELD& f : record.Fields()) {
    std::string fallback;
    // The index counts named fields too, so an unnamed third field is "field_2" whatever the first
    // two are called.
    if (!f.name) fallback = "field_" + std::to_string(index);
    ++index;
    Key(f.name ? f.name : fallback.c_str());
    const uint8_t* p = static_cast<const uint8_t*>(f.member);
    auto one = [&](int i) {
      if (f.size == 8) {
        double d;
        std::memcpy(&d, p + 8 * i, 8);
        m_out += FormatDouble(d);
      } else {
        m_out += std::to_string(ReadInt(p + f.size * i, f.size, f.isUnsigned));
      }
    };
    // One element is written bare, while any other count gives an array, [] for zero.
    if (f.count == 1) {
      one(0);
    } else {
      m_out += '[';
      for (int i = 0; i < f.count; ++i) {
        if (i) m_out += ',';
        one(i);
      }
      m_out += ']';
    }
  }
  index = 0;
  for (const DATASTRING& s : record.Strings()) {
    std::string fallback;
    if (!s.name) fallback = "string_" + std::to_string(index);
    ++index;
    Key(s.name ? s.name : fallback.c_str());
    String(s.member ? *s.member : std::string());
  }
  // Runs before the closing brace, so the lists become further members of this same object.
  record.DumpLists(*this);
  m_out += '}';
  m_needComma = true;
}

void cRecordDumper::Optional(const char* name, cDataRecord* record) {
  Key(name);
  if (!record) {
    m_out += "null";
    return;
  }
  Record(*record);
}

void cRecordDumper::Number(const char* name, long long value) {
  Key(name);
  m_out += std::to_string(value);
}

void cRecordDumper::Text(const char* name, const std::string& sjis) {
  Key(name);
  String(sjis);
}

void cRecordDumper::BeginObject() {
  if (m_needComma) m_out += ',';
  m_out += '{';
  m_needComma = false;
}

void cRecordDumper::EndObject() {
  m_out += '}';
  m_needComma = true;
}

void cRecordDumper::BeginArray(const char* name) {
  // A null name gives an array without a key, as needed at the top level or inside another array.
  Key(name);
  m_out += '[';
  m_needComma = false;
}

void cRecordDumper::EndArray() {
  m_out += ']';
  m_needComma = true;
}

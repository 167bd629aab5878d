// Writes records as JSON, every registered member by its name (tools and tests).
#pragma once
#include <cstdint>
#include <string>

#include "foundation/record.h"

class cRecordDumper {
 public:
  // A whole record as a JSON object: its registered members, then its lists.
  void Record(cDataRecord& record);
  // The same with one number first (a file's version before its root record's members).
  void Record(cDataRecord& record, const char* leadName, long long leadValue);

  // Called from a record's DumpLists.
  template <class V>
  void RecordList(const char* name, V& list) {
    Key(name);
    m_out += '[';
    bool first = true;
    for (auto& element : list) {
      if (!first) m_out += ',';
      first = false;
      Record(element);
    }
    m_out += ']';
  }
  template <class V>
  void ValueList(const char* name, const V& list) {
    Key(name);
    m_out += '[';
    bool first = true;
    for (const auto& v : list) {
      if (!first) m_out += ',';
      first = false;
      m_out += std::to_string(static_cast<long long>(v));
    }
    m_out += ']';
  }
  // An optional sub-record: null when absent.
  void Optional(const char* name, cDataRecord* record);
  // A list of strings (code page 932 bytes).
  template <class V>
  void StringList(const char* name, const V& list) {
    Key(name);
    m_out += '[';
    bool first = true;
    for (const auto& s : list) {
      if (!first) m_out += ',';
      first = false;
      String(s);
    }
    m_out += ']';
  }
  // A named number or text outside the registration (file-level values).
  void Number(const char* name, long long value);
  void Text(const char* name, const std::string& sjis);
  // Opens and closes a JSON object or array by hand (tools that dump several roots).
  void BeginObject();
  void EndObject();
  void BeginArray(const char* name);
  void EndArray();

  const std::string& str() const { return m_out; }

 private:
  void Key(const char* name);
  void String(const std::string& sjis);
  std::string m_out;
  bool m_needComma = false;
};

/*
 * Walks a page's markup once from start to end and collects its title and links, each link with
 * its address resolved against the page's own. The scanner steps from one '<' to the next and
 * hands possible tags to a small reader, which returns the name, the raw href and the place to go
 * on from. Link text is gathered raw between tags and is decoded and tidied when the link closes.
 * Resolving splits both addresses into parts, combines them and joins them again. Broken markup
 * raises no error: something left unclosed runs to the end of the input.
 */
#include "rt/web/HtmlPage.h"

#include <cctype>
#include <cstdint>
#include <optional>

namespace rt {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char lowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The prefix must already be lower-case, since only the text is lowered. Testing `at` first keeps
// the unsigned subtraction from wrapping.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (at > text.size() || text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lowerChar(text[at + i]) != prefix[i]) return false;
  return true;
}

std::size_t findNoCase(std::string_view text, std::size_t from, std::string_view needle) {
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i)
    if (startsWithNoCase(text, i, needle)) return i;
  return std::string_view::npos;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  // Zero, surrogates and values past the Unicode range become U+FFFD, so what is appended is valid
  // UTF-8 whatever number the page wrote.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For example 0xA0 gives 0xC0 | 2 = C2, then 0x80 | 0x20 = A0.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The character references pages commonly use; anything else is left as written.
std::string decodeEntities(std::string_view text) {
  struct Named {
    std::string_view name;
    std::uint32_t cp;
  };
  constexpr Named NAMED[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    std::size_t semi = text.find(';', i + 1);
    // At most 11 characters may stand between '&' and ';'. Otherwise the '&' is plain text and
    // scanning goes on right behind it, so a later reference is still found.
    if (semi == std::string_view::npos || semi - i > 12) {
      out += text[i++];
      continue;
    }
    std::string_view body = text.substr(i + 1, semi - i - 1);
    std::optional<std::uint32_t> cp;
    if (body.size() > 1 && body[0] == '#') {
      bool hex = body[1] == 'x' || body[1] == 'X';
      // "#x41" leaves "41", which is 4 * 16 + 1 = 65, 'A'. "#x" leaves no digits and stays as
      // written.
      std::string_view digits = body.substr(hex ? 2 : 1);
      std::uint32_t value = 0;
      bool ok = !digits.empty();
      for (char c : digits) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : hex && std::isxdigit(static_cast<unsigned char>(c)) ? lowerChar(c) - 'a' + 10
                                                                      : -1;
        // The limit is tested before multiplying: from at most 0x10FFFF one more hex digit gives
        // at most 0x10FFFFF, which fits 32 bits. A last digit may still pass the limit, and
        // appendUtf8 replaces that value.
        if (d < 0 || value > 0x10FFFF) { ok = false; break; }
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      }
      if (ok) cp = value;
    } else {
      // Names match by exact case, so "&AMP;" stays as written.
      for (const auto& n : NAMED)
        if (body == n.name) cp = n.cp;
    }
    if (!cp) {
      out += text[i++];
      continue;
    }
    appendUtf8(out, *cp);
    // Output is not decoded again: "&amp;lt;" ends as "&lt;", not as '<'.
    i = semi + 1;
  }
  return out;
}

std::string collapseSpace(std::string_view text) {
  std::string out;
  bool pending = false;
  for (char c : text) {
    if (isSpace(c)) {
      // A space is owed only once something was written, and paid only before the next character,
      // so both ends come out trimmed: " a \n b " gives "a b".
      pending = !out.empty();
      continue;
    }
    if (pending) out += ' ', pending = false;
    out += c;
  }
  return out;
}

// An href as browsers take it: outer whitespace trimmed, tabs and line breaks inside dropped.
std::string cleanHref(std::string_view raw) {
  // Decoding comes first so that a line break written as "&#10;" is dropped as well.
  std::string decoded = decodeEntities(raw);
  std::string out;
  for (char c : decoded)
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  std::size_t first = out.find_first_not_of(" \f");
  if (first == std::string::npos) return {};
  std::size_t last = out.find_last_not_of(" \f");
  return out.substr(first, last - first + 1);
}

struct Tag {
  std::string name;  // lower-case; empty when this was no tag
  bool end = false;
  std::optional<std::string> href;
  // Stays 0 when the name is empty, so the caller must then step forward itself.
  std::size_t next = 0;  // where scanning goes on
};

// Reads the tag that starts at `at` (text[at] == '<').
Tag readTag(std::string_view text, std::size_t at) {
  Tag tag;
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == '/') tag.end = true, ++i;
  if (i >= text.size() || !std::isalpha(static_cast<unsigned char>(text[i]))) return tag;  // "<3", "< p": text
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-' || text[i] == ':'))
    tag.name += lowerChar(text[i++]);
  // Each turn consumes at least one character: a stray '=' makes an empty attribute name and is
  // taken as the start of a value.
  while (i < text.size() && text[i] != '>') {
    if (isSpace(text[i]) || text[i] == '/') {
      ++i;
      continue;
    }
    std::string attr;
    while (i < text.size() && !isSpace(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/')
      attr += lowerChar(text[i++]);
    while (i < text.size() && isSpace(text[i])) ++i;
    std::string value;
    if (i < text.size() && text[i] == '=') {
      ++i;
      while (i < text.size() && isSpace(text[i])) ++i;
      // A quoted value may hold '>' and spaces; without its closing quote it takes the rest of the
      // text. An unquoted one keeps its slashes, so href=/a/b is read whole.
      if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        char q = text[i++];
        std::size_t close = text.find(q, i);
        if (close == std::string_view::npos) close = text.size();
        value = text.substr(i, close - i);
        i = close < text.size() ? close + 1 : close;
      } else {
        while (i < text.size() && !isSpace(text[i]) && text[i] != '>') value += text[i++];
      }
    }
    // The first href wins. One without a value is present but empty, and references in it are
    // still undecoded.
    if (attr == "href" && !tag.href) tag.href = value;
  }
  tag.next = i < text.size() ? i + 1 : i;
  return tag;
}

struct UrlParts {
  std::optional<std::string> scheme, authority, query, fragment;
  std::string path;
};

UrlParts splitUrl(std::string_view url) {
  UrlParts parts;
  std::size_t colon = url.find(':');
  // A colon marks a scheme only if a letter starts the text and nothing but scheme characters
  // precede it: "a/b:c" is all path.
  if (colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0]))) {
    bool ok = true;
    for (std::size_t i = 0; i < colon; ++i) {
      char c = url[i];
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') ok = false;
    }
    if (ok) parts.scheme = std::string(url.substr(0, colon)), url.remove_prefix(colon + 1);
  }
  // The fragment is cut before the query, because a '?' behind '#' belongs to the fragment:
  // "p#x?y" has no query.
  if (std::size_t hash = url.find('#'); hash != std::string_view::npos) {
    parts.fragment = std::string(url.substr(hash + 1));
    url = url.substr(0, hash);
  }
  if (std::size_t q = url.find('?'); q != std::string_view::npos) {
    parts.query = std::string(url.substr(q + 1));
    url = url.substr(0, q);
  }
  // "//host/p" splits into authority "host" and path "/p".
  if (url.starts_with("//")) {
    std::size_t slash = url.find('/', 2);
    parts.authority = std::string(url.substr(2, slash == std::string_view::npos ? std::string_view::npos : slash - 2));
    url = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
  }
  parts.path = std::string(url);
  return parts;
}

// Moves segments from input to output, and ".." takes the last one back: "/a/b/../c" builds
// "/a/b", drops to "/a" and ends as "/a/c".
std::string removeDotSegments(std::string input) {
  std::string output;
  while (!input.empty()) {
    if (input.starts_with("../")) input.erase(0, 3);
    else if (input.starts_with("./")) input.erase(0, 2);
    else if (input.starts_with("/./")) input.erase(0, 2);
    else if (input == "/.") input = "/";
    else if (input.starts_with("/../") || input == "/..") {
      // A closing "/.." leaves "/" so that the result still ends in a slash. With nothing left to
      // take back, output just stays empty.
      input = input.size() == 3 ? "/" : input.substr(3);
      std::size_t last = output.rfind('/');
      output.erase(last == std::string::npos ? 0 : last);
    } else if (input == "." || input == "..") {
      input.clear();
    } else {
      // The search skips a leading slash, which moves along with its segment. Finding that slash
      // itself would erase nothing and the loop would not end.
      std::size_t next = input.find('/', input[0] == '/' ? 1 : 0);
      output += input.substr(0, next);
      input.erase(0, next == std::string::npos ? input.size() : next);
    }
  }
  return output;
}

// An empty part differs from an absent one: "p?" keeps its '?' because the query is present though
// empty.
std::string joinUrl(const UrlParts& p) {
  std::string out;
  if (p.scheme) out += *p.scheme + ":";
  if (p.authority) out += "//" + *p.authority;
  out += p.path;
  if (p.query) out += "?" + *p.query;
  if (p.fragment) out += "#" + *p.fragment;
  return out;
}

}  // namespace

std::string resolveUrl(const std::string& base, const std::string& reference) {
  UrlParts r = splitUrl(reference);
  if (r.scheme) {
    r.path = removeDotSegments(r.path);
    return joinUrl(r);
  }
  UrlParts b = splitUrl(base);
  UrlParts t;
  t.scheme = b.scheme;
  // The base's fragment is not carried over, even when the reference is otherwise empty.
  t.fragment = r.fragment;
  if (r.authority) {
    t.authority = r.authority;
    t.path = removeDotSegments(r.path);
    t.query = r.query;
    return joinUrl(t);
  }
  t.authority = b.authority;
  // "#x" keeps the base's path and query, while "?n=2" keeps the path and replaces the query.
  if (r.path.empty()) {
    t.path = b.path;
    t.query = r.query ? r.query : b.query;
  } else {
    if (r.path.starts_with("/")) {
      t.path = removeDotSegments(r.path);
    } else {
      std::string merged;
      // Base path "/docs/a.html" with "b.html" keeps the first 5 + 1 characters and gives
      // "/docs/b.html". Without a slash, npos + 1 wraps to 0 and nothing is kept. A host without a
      // path needs the added "/" to stay apart from the reference.
      if (b.authority && b.path.empty()) merged = "/" + r.path;
      else merged = b.path.substr(0, b.path.rfind('/') + 1) + r.path;
      t.path = removeDotSegments(merged);
    }
    t.query = r.query;
  }
  return joinUrl(t);
}

HtmlPage scanHtml(std::string_view html, const std::string& pageUrl) {
  HtmlPage page;
  bool haveTitle = false;
  bool inLink = false;
  std::string linkText;
  auto closeLink = [&] {
    if (!inLink) return;
    // back() is the open link, since inLink is set right after its push_back and a new link closes
    // the old one first. Spaces are collapsed after decoding so that those written as references
    // count too.
    page.links.back().text = collapseSpace(decodeEntities(linkText));
    inLink = false;
    linkText.clear();
  };

  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      std::size_t next = html.find('<', i);
      if (next == std::string_view::npos) next = html.size();
      if (inLink) linkText += html.substr(i, next - i);
      i = next;
      continue;
    }
    // Must come before the "<!" case, which would end a comment at the first '>' inside it.
    if (html.substr(i, 4) == "<!--") {
      std::size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?')) {
      std::size_t end = html.find('>', i);
      i = end == std::string_view::npos ? html.size() : end + 1;
      continue;
    }
    Tag tag = readTag(html, i);
    if (tag.name.empty()) {  // a '<' that starts no tag is text
      if (inLink) linkText += '<';
      ++i;
      continue;
    }
    i = tag.next;
    if (tag.end) {
      if (tag.name == "a") closeLink();
      continue;
    }
    if (tag.name == "script" || tag.name == "style" || tag.name == "textarea" || tag.name == "title") {
      // Their content is text, not markup: a link written inside a script is no link.
      std::size_t end = findNoCase(html, i, "</" + tag.name);
      std::string_view content = html.substr(i, (end == std::string_view::npos ? html.size() : end) - i);
      // The first title counts even if it is empty.
      if (tag.name == "title" && !haveTitle) {
        page.title = collapseSpace(decodeEntities(content));
        haveTitle = true;
      }
      // Scanning resumes at the end tag, not behind it, and the next turn skips it like other end
      // tags.
      i = end == std::string_view::npos ? html.size() : end;
      continue;
    }
    if (tag.name == "a") {
      closeLink();  // links do not nest: a new one ends the open one
      std::string href = tag.href ? cleanHref(*tag.href) : std::string();
      // Without a usable href no link opens, and the text up to the next link is not gathered.
      if (!href.empty()) {
        page.links.push_back({resolveUrl(pageUrl, href), {}});
        inLink = true;
      }
    }
  }
  // A link still open at the end of the page gets its text here.
  closeLink();
  return page;
}

}  // namespace rt

// The page over the module (Module.cpp): reads the input, calls one
// conversion, and shows its records. Input and results reach the page as
// text nodes and attributes only, never as markup.
"use strict";

// ---- The module ----

const Flags = { lossless: 1, display: 2, shortcuts: 4 };
// WebResult's words, in its order.
const R = {
  Status: 0, Data: 1, Size: 2, NodeOffset: 3, NodeLength: 4, Problem: 5, ProblemText: 6,
  Parameter: 7, ParameterOffset: 8, ParameterLength: 9, ParameterProblem: 10, RuleName: 11,
  Given: 12, GivenHigh: 13, Wanted: 14, WantedHigh: 15, LooksLikeEfivar: 16,
  EfivarSpellings: 17, NvmeOffset: 18, NvmeLength: 19, NvmeStoredOrder: 20, BadOffset: 21,
  BadCheckText: 22, LossFound: 23, LossNode: 24, LossOffset: 25, Words: 26,
};
// PathNotation's order (path/PathFromText.h), by the notation switch's values.
const Notation = { any: 0, uefi: 1, efivar: 2 };
const NodeWords = 11;
const FieldWords = 4;
const Status = { Done: 0, Refused: 1, OutOfMemory: 2 };
// FieldValue's order (devpath/NodeFields.h).
const Value = { Number: 0, NumberMsbFirst: 1, EisaId: 2, Guid: 3, Ipv4: 4, Ipv6: 5, Bytes: 6,
  Ascii: 7, Ucs2: 8, Reserved: 9 };
// The most nodes the table and the lit views show; the texts hold them all.
const ShownNodes = 2000;
const ShownAround = 200; // characters of the input shown on each side of a refusal

let exports = null;

async function loadModule() {
  const binary = Uint8Array.from(atob(ModuleBase64), (c) => c.charCodeAt(0));
  const { instance } = await WebAssembly.instantiate(binary, {});
  exports = instance.exports;
}

// Views are made anew after each call, as a growing memory detaches them.
const words = () => new Uint32Array(exports.memory.buffer);
const bytes = () => new Uint8Array(exports.memory.buffer);

function resultRecord() {
  const at = exports.WebResultRecord() >>> 2;
  return Array.from(words().subarray(at, at + R.Words));
}

function asciiAt(pointer) {
  if (pointer === 0) return "";
  const memory = bytes();
  let end = pointer;
  while (memory[end] !== 0) end++;
  return String.fromCharCode(...memory.subarray(pointer, end));
}

// UCS-2 characters as a string, lone surrogates kept as they are.
function ucs2At(pointer, length) {
  const units = new Uint16Array(exports.memory.buffer, pointer, length);
  let text = "";
  for (let at = 0; at < length; at += 8192) {
    text += String.fromCharCode.apply(null, units.subarray(at, Math.min(length, at + 8192)));
  }
  return text;
}

function ucs2TerminatedAt(pointer) {
  if (pointer === 0) return null;
  const units = new Uint16Array(exports.memory.buffer);
  let end = pointer >>> 1;
  while (units[end] !== 0) end++;
  return ucs2At(pointer, end - (pointer >>> 1));
}

function inputText(text) {
  const pointer = exports.WebInput(2 * (text.length + 1));
  if (pointer === 0) throw new Error("out of memory");
  const units = new Uint16Array(exports.memory.buffer, pointer, text.length + 1);
  for (let i = 0; i < text.length; i++) units[i] = text.charCodeAt(i);
  units[text.length] = 0;
  return pointer;
}

function inputBytes(path) {
  const pointer = exports.WebInput(path.length);
  if (pointer === 0) throw new Error("out of memory");
  bytes().set(path, pointer);
  return pointer;
}

function textToPath(text, lax, notation) {
  exports.WebTextToPath(inputText(text), lax ? 1 : 0, Notation[notation] ?? Notation.any);
  const r = resultRecord();
  const out = { status: r[R.Status], spellings: r[R.EfivarSpellings] };
  if (r[R.NvmeLength]) {
    out.nvme = { text: text.substr(r[R.NvmeOffset], r[R.NvmeLength]), storedOrder: r[R.NvmeStoredOrder] !== 0 };
  }
  if (out.status === Status.Done) {
    out.path = bytes().slice(r[R.Data], r[R.Data] + r[R.Size]);
  } else if (out.status === Status.Refused) {
    out.refusal = {
      nodeOffset: r[R.NodeOffset], nodeLength: r[R.NodeLength], problem: asciiAt(r[R.ProblemText]),
      parameter: r[R.Parameter], parameterOffset: r[R.ParameterOffset],
      parameterLength: r[R.ParameterLength],
      parameterProblem: asciiAt(exports.WebParameterProblemText(r[R.ParameterProblem])),
      problemNumber: r[R.ParameterProblem], rule: asciiAt(r[R.RuleName]),
      given: BigInt(r[R.GivenHigh]) << 32n | BigInt(r[R.Given]),
      wanted: BigInt(r[R.WantedHigh]) << 32n | BigInt(r[R.Wanted]),
      looksLikeEfivar: r[R.LooksLikeEfivar] !== 0,
    };
  }
  return out;
}

function pathToText(path, flags) {
  exports.WebPathToText(inputBytes(path), path.length, flags);
  const r = resultRecord();
  const out = { status: r[R.Status] };
  if (out.status === Status.Done) {
    out.text = ucs2At(r[R.Data], r[R.Size]);
    if (r[R.LossFound]) out.loss = { node: r[R.LossNode], offset: r[R.LossOffset] };
  } else if (out.status === Status.Refused) {
    out.bad = { offset: r[R.BadOffset], reason: asciiAt(r[R.BadCheckText]) };
  }
  return out;
}

// The rows of the first ShownNodes nodes.
function pathNodes(path, flags) {
  exports.WebNodes(inputBytes(path), path.length, flags);
  const r = resultRecord();
  const out = { status: r[R.Status], count: r[R.Size], nodes: [] };
  if (out.status === Status.Refused) {
    out.bad = { offset: r[R.BadOffset], reason: asciiAt(r[R.BadCheckText]) };
  }
  const all = words();
  for (let index = 0; index < Math.min(out.count, ShownNodes); index++) {
    const w = all.subarray((r[R.Data] >>> 2) + index * NodeWords);
    const node = {
      offset: w[0], type: w[1], subType: w[2], length: w[3], kind: asciiAt(w[4]),
      text: w[5] ? ucs2At(w[5], w[6]) : "", readsBack: w[7] !== 0, lostField: asciiAt(w[8]),
      fields: [],
    };
    for (let f = 0; f < w[10]; f++) {
      const fw = all.subarray((w[9] >>> 2) + f * FieldWords);
      node.fields.push({ offset: fw[0], width: fw[1], value: fw[2], name: asciiAt(fw[3]) });
    }
    out.nodes.push(node);
  }
  return out;
}

// What was read as efivar writes it, in the tool's words: its spellings, and
// an NVMe node's EUI-64 in stored order.
function efivarNote(spellings, nvme) {
  const read = [];
  for (let index = 0; ; index++) {
    const theirs = exports.WebEfivarSpelling(index, 0);
    if (theirs === 0) break;
    if ((spellings & (1 << index)) === 0) continue;
    const ours = ucs2TerminatedAt(exports.WebEfivarSpelling(index, 1));
    read.push(`${ucs2TerminatedAt(theirs)} as ${ours === null ? "a file path" : ours}`);
  }
  let said = read.length ? "read efivar's spellings " + read.join(", ") : "";
  if (nvme && nvme.storedOrder) {
    said += (said ? ", and its " : "read efivar's ") + `EUI-64 of ${shownNode(nvme.text)} in stored order`;
  }
  return said;
}

// Which order an NVMe EUI-64 was read in where the notation switch left it
// to the text: last byte first, unless the text showed efivar's printer.
function nvmeNote(nvme, notation) {
  if (!nvme || nvme.storedOrder || notation !== "any") return "";
  return `read the EUI-64 of ${shownNode(nvme.text)} last byte first, as firmware and the UEFI ` +
    "Shell print it; the efivar notation reads it in stored order, as efibootmgr prints it";
}

const shownNode = (text) => escapeControls(text.length > 60 ? text.substr(0, 60) + "..." : text);

// ---- Words and forms ----

const hex2 = (n) => n.toString(16).toUpperCase().padStart(2, "0");
const hex4 = (n) => n.toString(16).toUpperCase().padStart(4, "0");

// The characters never shown raw, as the devpath tool spells them: C0, DEL,
// C1, bidirectional marks, embeddings, overrides and isolates, line and
// paragraph separators, lone surrogates.
const Unsafe = /[\u0000-\u001F\u007F-\u009F\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069\u2028\u2029\uD800-\uDFFF]/;
function escapeControls(text) {
  if (!Unsafe.test(text)) return text;
  let out = "";
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    const paired = c >= 0xd800 && c <= 0xdbff && i + 1 < text.length &&
      text.charCodeAt(i + 1) >= 0xdc00 && text.charCodeAt(i + 1) <= 0xdfff;
    if (paired) {
      out += text[i] + text[++i];
    } else if (!Unsafe.test(text[i])) {
      out += text[i];
    } else {
      out += c < 0x80 ? "\\x" + hex2(c) : "\\u" + hex4(c);
    }
  }
  return out;
}

function hexOf(path, from = 0, to = path.length) {
  let out = "";
  for (let i = from; i < to; i++) out += hex2(path[i]);
  return out;
}

// Hex bytes with blanks between them or none, or an efivar -p dump (offset,
// bytes, and the characters between bars); null when it is none of these.
function parseHex(text) {
  const lines = text.split(/\r?\n/);
  const dump = lines.some((line) => /^[0-9A-Fa-f]{8}  [0-9A-Fa-f]{2}[ 0-9A-Fa-f]*(\|.*\|)?\s*$/.test(line));
  let digits = [];
  for (const line of lines) {
    let data = line;
    if (dump) {
      // An offset alone ends a dump, as hexdump -C ends one.
      const row = /^[0-9A-Fa-f]{8}(?:  ([ 0-9A-Fa-f]*?))?\s*(\|.*\|)?\s*$/.exec(line);
      if (!row) {
        // efivar's heading lines and blank ones
        if (/^(GUID|Name|Attributes|Value):|^\s/.test(line) || line.trim() === "") continue;
        return null;
      }
      data = row[1] || "";
    }
    for (const token of data.split(/\s+/)) {
      if (token === "") continue;
      if (!/^([0-9A-Fa-f]{2})+$/.test(token)) return null;
      digits.push(token);
    }
  }
  const all = digits.join("");
  if (all.length === 0) return null;
  const path = new Uint8Array(all.length / 2);
  for (let i = 0; i < path.length; i++) path[i] = parseInt(all.substr(2 * i, 2), 16);
  return path;
}

// A load option, plain or after the 4 attribute bytes of an efivarfs file:
// attributes, the path list's length, a terminated description, the path
// list, optional data. Null when the bytes do not hold one.
function loadOptionAt(data, skip) {
  const b = data.subarray(skip);
  if (b.length < 8) return null;
  const attributes = (b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24) >>> 0;
  const listLength = b[4] | b[5] << 8;
  const units = [];
  let at = 6;
  for (; at + 1 < b.length; at += 2) {
    const unit = b[at] | b[at + 1] << 8;
    if (unit === 0) break;
    units.push(unit);
  }
  const listStart = at + 2;
  if (at + 1 >= b.length || listLength < 4 || listStart + listLength > b.length) return null;
  let description = "";
  for (let i = 0; i < units.length; i += 8192) {
    description += String.fromCharCode.apply(null, units.slice(i, i + 8192));
  }
  return {
    skip, attributes, description, listStart: skip + listStart,
    path: b.slice(listStart, listStart + listLength), data: b.slice(listStart + listLength),
  };
}

// The paths of a load option's list, each up to its end node; the tool
// names them path 1, path 2 and so on.
function splitPaths(list) {
  const paths = [];
  let start = 0;
  let at = 0;
  while (at + 4 <= list.length) {
    const length = list[at + 2] | list[at + 3] << 8;
    if (length < 4) break;
    const end = list[at] === 0x7f && list[at + 1] === 0xff;
    at += length;
    if (end) {
      paths.push(list.subarray(start, Math.min(at, list.length)));
      start = at;
    }
  }
  if (start < list.length) paths.push(list.subarray(start));
  return paths;
}

function readLoadOption(data) {
  for (const skip of [0, 4]) {
    const option = loadOptionAt(data, skip);
    if (option && pathToText(option.path, 0).status === Status.Done) return option;
  }
  return null;
}

const OptionBits = [[0x1, "active"], [0x2, "force reconnect"], [0x8, "hidden"],
  [0x100, "application category"]];

// ---- The page ----

const $ = (id) => document.getElementById(id);

function element(name, text, attributes = {}) {
  const node = document.createElement(name);
  if (text !== undefined && text !== null) node.textContent = text;
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  return node;
}

function flagsNow() {
  const form = $("form-of-text").value;
  return (form === "lossless" ? Flags.lossless : 0) | (form === "display" ? Flags.display : 0) |
    ($("shortcuts").checked ? Flags.shortcuts : 0);
}

function clearResult() {
  for (const id of ["refusal", "option", "forms", "nodes-section", "nodes-cut"]) $(id).hidden = true;
  for (const id of ["text", "hex", "notes", "option-fields", "refusal-input"]) $(id).replaceChildren();
  document.querySelector("#nodes tbody").replaceChildren();
  $("status").textContent = "";
  $("status").classList.remove("problem");
}

function note(text) {
  $("notes").append(element("li", text));
}

function fail(text) {
  $("status").textContent = text;
  $("status").classList.add("problem");
}

// The counts a strict refusal names, by its ParameterProblem
// (fromtext/ParameterCheck.h): too many or too few parameters, a number
// too big, a count of bytes or characters.
const CountWords = { 1: "at most", 2: "at least", 4: "at most", 13: "wanted", 14: "at most",
  18: "at most", 19: "at most" };
function countsOf(refusal) {
  const words = CountWords[refusal.problemNumber];
  if (!words) return "";
  if (refusal.problemNumber === 4) return ` (at most 0x${refusal.wanted.toString(16).toUpperCase()})`;
  const wanted = refusal.problemNumber === 13 && refusal.wanted === 0n ? "6 or 32" : String(refusal.wanted);
  return ` (${refusal.given} given, ${words} ${wanted})`;
}

// The input with the refused node, and within it the parameter, marked.
function showRefusal(text, refusal) {
  const cut = (from, length) => text.substr(from, Math.min(length, 60)) + (length > 60 ? "..." : "");
  const where = `character ${refusal.nodeOffset}` +
    (refusal.nodeLength ? `, node "${cut(refusal.nodeOffset, refusal.nodeLength)}"` : "");
  const why = refusal.parameter
    ? `, parameter ${refusal.parameter} "${cut(refusal.parameterOffset, refusal.parameterLength)}": ` +
      (refusal.rule ? `${refusal.rule}: ` : "") + refusal.parameterProblem + countsOf(refusal) +
      (refusal.looksLikeEfivar ? "; it looks like efivar's text (efibootmgr -v), which is not read in that form" : "")
    : `: ${refusal.problem}`;
  fail(escapeControls(where + why));
  $("refusal-reason").textContent = "The text was not converted: " +
    (refusal.parameter ? `parameter ${refusal.parameter} of node at character ${refusal.nodeOffset} is marked.`
      : `the node at character ${refusal.nodeOffset} is marked.`);
  const start = Math.max(0, refusal.nodeOffset - ShownAround);
  const end = Math.min(text.length, refusal.nodeOffset + refusal.nodeLength + ShownAround);
  const pieces = [];
  const piece = (from, to) => escapeControls(text.substring(from, to));
  const nodeEnd = refusal.nodeOffset + refusal.nodeLength;
  if (start > 0) pieces.push("…");
  pieces.push(piece(start, refusal.nodeOffset));
  const mark = element("mark", null, { "aria-label": "refused node" });
  if (refusal.parameter) {
    const p = refusal.parameterOffset;
    const q = p + refusal.parameterLength;
    mark.append(piece(refusal.nodeOffset, p),
      element("mark", piece(p, q) || "\u2002", { class: "parameter", "aria-label": `parameter ${refusal.parameter}` }),
      piece(q, nodeEnd));
  } else {
    mark.append(piece(refusal.nodeOffset, nodeEnd) || "\u2002");
  }
  pieces.push(mark, piece(nodeEnd, end));
  if (end < text.length) pieces.push("…");
  $("refusal-input").append(...pieces);
  $("refusal").hidden = false;
}

function fieldValue(path, node, field) {
  const at = node.offset + field.offset;
  const b = path.subarray(at, at + field.width);
  const spaced = Array.from(b, hex2).join(" ");
  const number = (bytesInOrder) => "0x" + (bytesInOrder.reduce((v, x) => (v << 8n) | BigInt(x), 0n))
    .toString(16).toUpperCase();
  switch (field.value) {
    case Value.Number:
      return field.width <= 8 ? number(Array.from(b).reverse()) : spaced;
    case Value.EisaId: {
      // Three letters of 5 bits in the low 16 bits, the product number above.
      if (b.length !== 4) return spaced;
      const id = (b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24) >>> 0;
      const letter = (shift) => String.fromCharCode(0x40 + ((id >>> shift) & 0x1f));
      return `${letter(10)}${letter(5)}${letter(0)}${hex4(id >>> 16)} (${spaced})`;
    }
    case Value.NumberMsbFirst:
      return number(Array.from(b));
    case Value.Guid:
      if (b.length !== 16) return spaced;
      return [hexOf([b[3], b[2], b[1], b[0]]), hexOf([b[5], b[4]]), hexOf([b[7], b[6]]),
        hexOf(b, 8, 10), hexOf(b, 10, 16)].join("-");
    case Value.Ipv4:
      return Array.from(b).join(".");
    case Value.Ascii: {
      const end = b.indexOf(0);
      return '"' + escapeControls(String.fromCharCode(...(end < 0 ? b : b.subarray(0, end)))) + '"';
    }
    case Value.Ucs2: {
      let s = "";
      for (let i = 0; i + 1 < b.length; i += 2) {
        const unit = b[i] | b[i + 1] << 8;
        if (unit === 0) break;
        s += String.fromCharCode(unit);
      }
      return '"' + escapeControls(s) + '"';
    }
    default:
      return spaced || "(none)";
  }
}

// Every element of one node, to light up together.
let nodeElements = [];

function light(index, on) {
  for (const item of nodeElements[index] || []) item.classList.toggle("lit", on);
}

function hookNode(item, index) {
  item.dataset.node = index;
  (nodeElements[index] ||= []).push(item);
}

function showPath(path, text, flags) {
  nodeElements = [];
  const listing = pathNodes(path, flags);
  const body = document.querySelector("#nodes tbody");
  const hexView = $("hex");
  const textView = $("text");
  const rows = [];
  let hexAt = 0;
  let textAt = 0;
  listing.nodes.forEach((node, index) => {
    const row = element("tr", null, { tabindex: "0" });
    const fields = element("dl");
    for (const field of node.fields) {
      fields.append(element("dt", field.name), element("dd", fieldValue(path, node, field)));
    }
    const cell = (label, text, attributes = {}) => element("td", text, { "data-label": label, ...attributes });
    row.append(cell("offset", String(node.offset)),
      cell("type/subtype", `0x${hex2(node.type)}/0x${hex2(node.subType)}`),
      cell("length", String(node.length)),
      cell("kind", node.kind || "unknown kind"),
      cell("fields"), cell("text", escapeControls(node.text), { class: "text" }));
    if (node.fields.length) row.children[4].append(fields);
    if (!node.readsBack) row.classList.add("lost");
    hookNode(row, index);
    rows.push(row);
    // The node's bytes in the hex view, and its text in the text view: the
    // path's text is its nodes' texts with a separator between them.
    if (node.offset > hexAt) hexView.append(hexOf(path, hexAt, node.offset));
    const hexSpan = element("span", hexOf(path, node.offset, node.offset + node.length), { class: "node" });
    hookNode(hexSpan, index);
    hexView.append(hexSpan);
    hexAt = node.offset + node.length;
    if (node.text !== "") {
      const found = text.indexOf(node.text, textAt);
      if (found >= 0 && found <= textAt + 1) {
        if (found > textAt) textView.append(text.substring(textAt, found));
        const textSpan = element("span", escapeControls(node.text), { class: "node" });
        hookNode(textSpan, index);
        textView.append(textSpan);
        textAt = found + node.text.length;
      }
    }
  });
  hexView.append(hexOf(path, hexAt));
  textView.append(escapeControls(text.substring(textAt)));
  body.append(...rows);
  $("nodes-section").hidden = false;
  if (listing.count > ShownNodes) {
    $("nodes-cut").textContent = `The table shows the first ${ShownNodes} of ${listing.count} nodes; ` +
      "the text and the hex hold them all.";
    $("nodes-cut").hidden = false;
  }
  if (listing.bad) note(`byte ${listing.bad.offset}: ${listing.bad.reason}`);
  return listing;
}

function lossNote(loss, listing) {
  const node = listing.nodes[loss.node - 1];
  const kind = node ? node.kind : "";
  const what = node && node.lostField ? `its text leaves out the ${node.lostField}`
    : "its text does not read back to its bytes";
  return `node ${loss.node} at byte 0x${loss.offset.toString(16).toUpperCase()} (${kind}): ${what}; ` +
    "the lossless form keeps every byte";
}

function shareLink(kind, value) {
  const link = $("share");
  const target = `#${kind}=${encodeURIComponent(value)}`;
  link.hidden = target.length > 100000;
  link.href = target;
}

function looksLikeHex(text) {
  return parseHex(text) !== null;
}

function convert() {
  clearResult();
  const raw = $("input").value;
  const trimmed = raw.trim();
  if (trimmed === "") {
    fail("empty input: give a path text, hex bytes or a load option");
    return;
  }
  const readAs = $("read-as").value;
  const flags = flagsNow();
  const started = performance.now();
  let path;
  let text;
  if (readAs === "text" || (readAs === "auto" && !looksLikeHex(trimmed))) {
    // UCS-2 holds no character past U+FFFF; the tool refuses it in these words.
    const wide = /[\uD800-\uDFFF]/.exec(trimmed);
    if (wide) {
      const code = trimmed.codePointAt(wide.index);
      return fail(`byte ${new TextEncoder().encode(trimmed.slice(0, wide.index)).length}: character ` +
        `U+${code.toString(16).toUpperCase().padStart(4, "0")} is outside the Basic Multilingual Plane ` +
        "(UCS-2 cannot hold it)");
    }
    const notation = $("notation").value;
    const built = textToPath(trimmed, $("lax").checked, notation);
    if (built.status === Status.OutOfMemory) return fail("out of memory");
    if (built.status === Status.Refused) return showRefusal(trimmed, built.refusal);
    for (const said of [efivarNote(built.spellings, built.nvme), nvmeNote(built.nvme, notation)]) {
      if (said) note(said);
    }
    path = built.path;
    shareLink("text", trimmed);
  } else {
    const data = parseHex(trimmed);
    if (data === null) {
      return fail("not hexadecimal bytes: two digits a byte, blanks only between bytes, or an efivar -p dump");
    }
    path = data;
    let option = null;
    if (readAs === "option" || (readAs === "auto" && pathToText(data, 0).status !== Status.Done)) {
      option = readLoadOption(data);
      if (option === null && readAs === "option") {
        return fail("not a load option: no terminated description and path list, plain or after efivarfs' 4 attribute bytes");
      }
    }
    if (option !== null) {
      path = splitPaths(option.path)[0];
      showOption(option);
    }
    shareLink("hex", trimmed);
  }
  const made = pathToText(path, flags);
  if (made.status === Status.OutOfMemory) return fail("out of memory");
  if (made.status === Status.Refused) {
    fail(`byte ${made.bad.offset}: ${made.bad.reason}`);
    showPath(path, "", flags);
    return;
  }
  // Firmware prints nothing for the end node alone; its text is the node.
  text = made.text === "" ? "Path(0x7F,0xFF)" : made.text;
  const listing = showPath(path, text, flags);
  if (made.loss) note(lossNote(made.loss, listing));
  $("forms").hidden = false;
  const took = performance.now() - started;
  $("status").textContent = `${listing.count} ${listing.count === 1 ? "node" : "nodes"}, ` +
    `${path.length} bytes, ${text.length} characters of text (${took.toFixed(1)} ms)`;
}

function showOption(option) {
  const list = $("option-fields");
  const bits = OptionBits.filter(([bit]) => option.attributes & bit).map(([, name]) => name);
  const add = (name, value) => list.append(element("dt", name), element("dd", value));
  add("read as", option.skip ? "an efivarfs file (4 attribute bytes first)" : "a plain load option");
  add("attributes", `0x${option.attributes.toString(16).toUpperCase().padStart(8, "0")}` +
    (bits.length ? ` (${bits.join(", ")})` : ""));
  add("description", `"${escapeControls(option.description)}"`);
  const paths = splitPaths(option.path);
  add("path list", `${option.path.length} bytes at byte ${option.listStart}` +
    (paths.length > 1 ? `, ${paths.length} paths; the views below show path 1` : ""));
  paths.slice(1).forEach((path, index) => {
    const made = pathToText(path, flagsNow());
    add(`path ${index + 2}`, made.status === Status.Done
      ? escapeControls(made.text === "" ? "Path(0x7F,0xFF)" : made.text)
      : made.status === Status.Refused ? `byte ${made.bad.offset}: ${made.bad.reason}` : "out of memory");
  });
  add("optional data", option.data.length ? Array.from(option.data, hex2).join(" ") : "none");
  $("option").hidden = false;
}

// A fragment #text=... or #hex=..., percent-encoded, is converted on load.
function readFragment() {
  const match = /^#(text|hex)=(.*)$/s.exec(location.hash);
  if (!match) return false;
  let value;
  try {
    value = decodeURIComponent(match[2]);
  } catch {
    fail("the link's fragment is not percent-encoded text");
    return false;
  }
  $("input").value = value;
  $("read-as").value = match[1] === "text" ? "text" : "auto";
  return true;
}

function wirePage() {
  $("form").addEventListener("submit", (event) => {
    event.preventDefault();
    convert();
  });
  $("input").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      convert();
    }
  });
  for (const id of ["form-of-text", "shortcuts", "lax", "notation", "read-as"]) {
    $(id).addEventListener("change", () => $("input").value.trim() !== "" && convert());
  }
  for (const [on, off] of [["mouseover", "mouseout"], ["focusin", "focusout"]]) {
    for (const [name, state] of [[on, true], [off, false]]) {
      document.addEventListener(name, (event) => {
        const item = event.target.closest && event.target.closest("[data-node]");
        if (item) light(Number(item.dataset.node), state);
      });
    }
  }
  window.addEventListener("hashchange", () => readFragment() && convert());
}

loadModule().then(() => {
  wirePage();
  document.body.dataset.ready = "true";
  if (readFragment()) convert();
}, (error) => fail(`the converter could not start: ${error}`));

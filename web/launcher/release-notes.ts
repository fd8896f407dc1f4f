// Release notes arrive in a light mark-up; the technician reads them as plain text.

/** The notes without their heading, bold, code and emphasis marks, trimmed. */
export function cleanNotes(text: string): string {
  return (
    text
      // A heading mark that begins a line goes, with every blank after it (line breaks too).
      .replace(/^###\s*/gm, "")
      .replace(/\*\*(.+?)\*\*/g, "$1")
      .replace(/`([^`]+)`/g, "$1")
      // An emphasis opens at the start, after white space or "("; that character stays.
      .replace(/(^|[\s(])\*([^*\s][^*]*)\*/g, "$1$2")
      .trim()
  );
}

// The two texts of a failure: the one shown after a message's colon, and the technical one
// the activity log keeps.

/**
 * The text of a failure: the message of an error (or of any object that carries a
 * non-empty one), else the value itself as text, as the bridge's rejections come.
 */
export function failureText(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  if (error && typeof error === "object" && "message" in error && (error as { message: unknown }).message) {
    return String((error as { message: unknown }).message);
  }
  return String(error);
}

// DOMException (a refused or full storage, a denied permission) is an error too, though not
// every engine derives it from Error.
export function isErrorObject(value: unknown): value is Error {
  return (
    value instanceof Error ||
    (typeof DOMException !== "undefined" && value instanceof DOMException) ||
    Object.prototype.toString.call(value) === "[object Error]"
  );
}

/** The technical text of any value, for the activity log: an error's stack (with its name and message), JSON of an object, else its text form. */
export function technicalText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (isErrorObject(value)) {
    const stack = typeof value.stack === "string" ? value.stack : "";
    const message = String(value.message ?? "");
    if (stack && stack.includes(message)) return stack.trim();
    return `${value.name}: ${message}\n${stack}`.trim();
  }
  if (typeof value === "object") {
    try {
      const json = JSON.stringify(value);
      if (typeof json === "string") return json;
    } catch {
      // cycles, BigInt: fall through to the plain text form
    }
  }
  return String(value);
}

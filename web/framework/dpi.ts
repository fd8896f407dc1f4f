/** Positions and sizes, in physical pixels or in logical units (physical / scale factor). */

export class PhysicalPosition {
  readonly type = "Physical";
  constructor(public x: number, public y: number) {}
  toLogical(scaleFactor: number): LogicalPosition {
    return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor);
  }
}

export class LogicalPosition {
  readonly type = "Logical";
  constructor(public x: number, public y: number) {}
  toPhysical(scaleFactor: number): PhysicalPosition {
    return new PhysicalPosition(Math.round(this.x * scaleFactor), Math.round(this.y * scaleFactor));
  }
}

export class PhysicalSize {
  readonly type = "Physical";
  constructor(public width: number, public height: number) {}
  toLogical(scaleFactor: number): LogicalSize {
    return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor);
  }
}

export class LogicalSize {
  readonly type = "Logical";
  constructor(public width: number, public height: number) {}
  toPhysical(scaleFactor: number): PhysicalSize {
    return new PhysicalSize(Math.round(this.width * scaleFactor), Math.round(this.height * scaleFactor));
  }
}

export type Position = PhysicalPosition | LogicalPosition;
export type Size = PhysicalSize | LogicalSize;

/** The wire form of a position or size. */
export function positionArg(p: Position): { type: string; x: number; y: number } {
  return { type: p.type, x: p.x, y: p.y };
}

export function sizeArg(s: Size): { type: string; width: number; height: number } {
  return { type: s.type, width: s.width, height: s.height };
}

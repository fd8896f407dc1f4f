/** Images held by the host (menu and window icons). */
import { invoke } from "./core";

/** A host-side image, addressed by its resource id. */
export class Image {
  constructor(readonly rid: number) {}

  /** An image from encoded bytes (PNG). */
  static async fromBytes(bytes: Uint8Array): Promise<Image> {
    return new Image(await invoke<number>("plugin:image|from_bytes", { bytes: Array.from(bytes) }));
  }

  /** Width and height in pixels. */
  size(): Promise<{ width: number; height: number }> {
    return invoke("plugin:image|size", { rid: this.rid });
  }
}

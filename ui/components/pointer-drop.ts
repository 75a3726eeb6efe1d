// Dragging an item onto any element marked `data-drop-target` with the pointer. Pointer events
// rather than the HTML drag API: the same code serves the mouse, a pen and automation, and a
// drop may land in another card than the one the item came from.

import { useCallback, useEffect, useRef, useState } from 'react';

/** How far the pointer moves before a press becomes a drag, in pixels. */
const DRAG_THRESHOLD = 6;

export interface PointerDrag {
  id: string;
  /** The target under the pointer, if any. */
  over: string | null;
}

function targetAt(x: number, y: number): string | null {
  const el = document.elementFromPoint(x, y)?.closest<HTMLElement>('[data-drop-target]');
  return el?.dataset.dropTarget ?? null;
}

export function usePointerDrop(onDrop: (id: string, target: string) => void) {
  const [drag, setDrag] = useState<PointerDrag | null>(null);
  const justDragged = useRef(false);
  const stop = useRef<(() => void) | null>(null);
  const dropRef = useRef(onDrop);
  useEffect(() => {
    dropRef.current = onDrop;
  }, [onDrop]);
  useEffect(() => () => stop.current?.(), []);

  /** Starts watching a press on an item; controls inside it keep their own behaviour. */
  const press = useCallback((id: string, e: React.PointerEvent) => {
    if (e.button !== 0 || !e.isPrimary) return;
    if ((e.target as HTMLElement).closest('input, select, textarea')) return;
    const x0 = e.clientX;
    const y0 = e.clientY;
    let active = false;

    const end = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', finish);
      window.removeEventListener('keydown', key, true);
      stop.current = null;
    };
    function finish() {
      end();
      if (!active) return;
      setDrag(null);
      // The click that follows the release must not open the item.
      justDragged.current = true;
      setTimeout(() => (justDragged.current = false), 0);
    }
    function move(ev: PointerEvent) {
      if (!active && Math.hypot(ev.clientX - x0, ev.clientY - y0) < DRAG_THRESHOLD) return;
      active = true;
      ev.preventDefault();
      setDrag({ id, over: targetAt(ev.clientX, ev.clientY) });
    }
    function up(ev: PointerEvent) {
      const wasActive = active;
      finish();
      if (!wasActive) return;
      const target = targetAt(ev.clientX, ev.clientY);
      if (target) dropRef.current(id, target);
    }
    function key(ev: KeyboardEvent) {
      if (ev.key !== 'Escape' || !active) return;
      ev.stopPropagation();
      finish();
    }
    stop.current?.();
    stop.current = end;
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', finish);
    window.addEventListener('keydown', key, true);
  }, []);

  /** True once for the click that ends a drag. */
  const consumeClick = useCallback(() => justDragged.current, []);

  return { drag, press, consumeClick };
}

// What a dragged food entry or workout carries, and the drop handlers that read it.

import type { DragEvent } from 'react';

export const DRAG_TYPE = 'application/x-ombrel-health';

export interface Dragged {
  kind: 'food' | 'workout';
  id: string;
}

export function startDrag(e: DragEvent, item: Dragged): void {
  e.dataTransfer.setData(DRAG_TYPE, JSON.stringify(item));
  e.dataTransfer.effectAllowed = 'move';
}

/** Lets a drop happen only for our own payload. */
export function allowDrop(e: DragEvent): void {
  if (e.dataTransfer.types.includes(DRAG_TYPE)) {
    e.preventDefault();
    e.dataTransfer.dropEffect = 'move';
  }
}

export function droppedItem(e: DragEvent): Dragged | null {
  const raw = e.dataTransfer.getData(DRAG_TYPE);
  if (!raw) return null;
  e.preventDefault();
  try {
    const item = JSON.parse(raw) as Dragged;
    return item && (item.kind === 'food' || item.kind === 'workout') ? item : null;
  } catch {
    return null;
  }
}

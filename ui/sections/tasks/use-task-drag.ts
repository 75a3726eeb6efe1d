// Dragging a task row onto a group with the pointer. Pointer events rather than the HTML drag
// API: the same code serves the mouse, a pen and automation, and the page decides what a drop
// over each group means.

import { useCallback, useEffect, useRef, useState } from 'react';
import type { Task, TaskGroup } from '@core/tasks';

/** How far the pointer moves before a press becomes a drag, in pixels. */
const DRAG_THRESHOLD = 6;

export interface TaskDrag {
  task: Task;
  /** The group under the pointer, if any. */
  over: TaskGroup | null;
  x: number;
  y: number;
}

function groupAt(x: number, y: number): TaskGroup | null {
  const el = document.elementFromPoint(x, y)?.closest<HTMLElement>('[data-task-group]');
  return (el?.dataset.taskGroup as TaskGroup | undefined) ?? null;
}

export function useTaskDrag(onDrop: (task: Task, group: TaskGroup) => void) {
  const [drag, setDrag] = useState<TaskDrag | null>(null);
  const justDragged = useRef(false);
  const stop = useRef<(() => void) | null>(null);
  useEffect(() => () => stop.current?.(), []);

  /** Starts watching a press on a row; controls inside the row keep their own behaviour. */
  const press = useCallback(
    (task: Task, e: React.PointerEvent) => {
      if (e.button !== 0 || !e.isPrimary) return;
      if ((e.target as HTMLElement).closest('input, select, textarea')) return;
      const x0 = e.clientX;
      const y0 = e.clientY;
      let active = false;

      const end = () => {
        window.removeEventListener('pointermove', move);
        window.removeEventListener('pointerup', up);
        window.removeEventListener('pointercancel', cancel);
        window.removeEventListener('keydown', key, true);
        stop.current = null;
      };
      const finish = () => {
        end();
        if (!active) return;
        setDrag(null);
        // The click that follows the release must not open the task.
        justDragged.current = true;
        setTimeout(() => (justDragged.current = false), 0);
      };
      function move(ev: PointerEvent) {
        if (!active && Math.hypot(ev.clientX - x0, ev.clientY - y0) < DRAG_THRESHOLD) return;
        active = true;
        ev.preventDefault();
        setDrag({ task, over: groupAt(ev.clientX, ev.clientY), x: ev.clientX, y: ev.clientY });
      }
      function up(ev: PointerEvent) {
        const wasActive = active;
        finish();
        if (!wasActive) return;
        const group = groupAt(ev.clientX, ev.clientY);
        if (group) onDrop(task, group);
      }
      function cancel() {
        finish();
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
      window.addEventListener('pointercancel', cancel);
      window.addEventListener('keydown', key, true);
    },
    [onDrop],
  );

  /** True once for the click that ends a drag. */
  const consumeClick = useCallback(() => justDragged.current, []);

  return { drag, press, consumeClick };
}

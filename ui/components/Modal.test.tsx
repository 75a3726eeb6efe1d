import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { Modal } from './Modal';

afterEach(() => cleanup());

function Opener({ busy = false, onClose = () => undefined }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        open
      </button>
      {open && (
        <Modal
          title="Новая цель"
          description="подробности"
          closeButton
          onClose={
            busy
              ? undefined
              : () => {
                  onClose();
                  setOpen(false);
                }
          }
        >
          <input aria-label="first" />
          <button type="button">last</button>
        </Modal>
      )}
    </>
  );
}

const active = () => document.activeElement as HTMLElement;

describe('Modal', () => {
  it('is named, takes the focus to its first field, keeps it inside and gives it back', async () => {
    render(<Opener />);
    const opener = screen.getByRole('button', { name: 'open' });
    opener.focus();
    fireEvent.click(opener);
    const dialog = screen.getByRole('dialog', { name: 'Новая цель' });
    expect(dialog.getAttribute('aria-describedby')).toBe(
      screen.getByText('подробности').getAttribute('id'),
    );
    expect(active()).toBe(screen.getByLabelText('first'));

    // Tab from the last stop wraps to the first (the × button), Shift+Tab from it to the last.
    screen.getByRole('button', { name: 'last' }).focus();
    fireEvent.keyDown(active(), { key: 'Tab' });
    expect(dialog.contains(active())).toBe(true);
    expect(active()).toBe(screen.getByRole('button', { name: 'Закрыть' }));
    fireEvent.keyDown(active(), { key: 'Tab', shiftKey: true });
    expect(active()).toBe(screen.getByRole('button', { name: 'last' }));

    fireEvent.keyDown(active(), { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    // Given back on the next frame.
    await waitFor(() => expect(active()).toBe(opener));
  });

  it('the × button closes; while busy neither Escape nor the button does', () => {
    const onClose = vi.fn();
    const { rerender } = render(<Opener onClose={onClose} />);
    fireEvent.click(screen.getByRole('button', { name: 'open' }));
    fireEvent.click(screen.getByRole('button', { name: 'Закрыть' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('dialog')).toBeNull();

    rerender(<Opener busy onClose={onClose} />);
    fireEvent.click(screen.getByRole('button', { name: 'open' }));
    fireEvent.keyDown(screen.getByLabelText('first'), { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Закрыть' }));
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('a dialog without a title is named by its label', () => {
    render(
      <Modal label="Поиск" onClose={() => undefined}>
        <input aria-label="q" />
      </Modal>,
    );
    expect(screen.getByRole('dialog', { name: 'Поиск' })).toBeTruthy();
  });
});

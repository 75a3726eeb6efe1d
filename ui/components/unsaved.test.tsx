import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { Modal } from './Modal';
import {
  discardThen,
  hasUnsavedChanges,
  UnsavedChangesDialog,
  useChangedFromStart,
  useUnsavedChanges,
} from './unsaved';

afterEach(() => cleanup());

/** A dialog with one text field: dirty once something is typed. */
function Form({ onClose }: { onClose: () => void }) {
  const [text, setText] = useState('');
  return (
    <Modal title="Новая цель" closeButton onClose={onClose} dirty={text !== ''}>
      <input aria-label="title" value={text} onChange={(e) => setText(e.target.value)} />
    </Modal>
  );
}

/** An edit dialog: dirty while its values differ from those it opened with. */
function EditForm({ onClose }: { onClose: () => void }) {
  const [form, setForm] = useState({ title: 'Бег', minutes: 30 });
  return (
    <Modal title="Задача" onClose={onClose} dirty={useChangedFromStart(form)}>
      <input
        aria-label="title"
        value={form.title}
        onChange={(e) => setForm({ ...form, title: e.target.value })}
      />
    </Modal>
  );
}

function Inline({ dirty }: { dirty: boolean }) {
  useUnsavedChanges(dirty);
  return null;
}

describe('unsaved input', () => {
  it('an empty dialog closes on Escape; a filled one asks, and stays or goes as answered', async () => {
    const onClose = vi.fn();
    render(
      <>
        <Form onClose={onClose} />
        <UnsavedChangesDialog />
      </>,
    );
    const field = screen.getByLabelText('title');
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);

    fireEvent.change(field, { target: { value: 'Марафон' } });
    expect(hasUnsavedChanges()).toBe(true);
    fireEvent.keyDown(field, { key: 'Escape' });
    const question = await screen.findByRole('dialog', { name: 'Несохранённые изменения' });
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole('button', { name: 'Остаться' }));
    await waitFor(() => expect(question.isConnected).toBe(false));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screen.getByLabelText('title')).toHaveProperty('value', 'Марафон');

    fireEvent.click(screen.getByRole('button', { name: 'Закрыть' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Не сохранять' }));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(2));
  });

  it('an edit dialog asks only while its values differ from the opening ones', async () => {
    const onClose = vi.fn();
    render(
      <>
        <EditForm onClose={onClose} />
        <UnsavedChangesDialog />
      </>,
    );
    const field = screen.getByLabelText('title');
    fireEvent.change(field, { target: { value: 'Бег утром' } });
    expect(hasUnsavedChanges()).toBe(true);
    fireEvent.keyDown(field, { key: 'Escape' });
    fireEvent.click(await screen.findByRole('button', { name: 'Остаться' }));
    await waitFor(() => expect(screen.getAllByRole('dialog')).toHaveLength(1));

    // Typed back to what it was: nothing to lose, so Escape closes at once.
    fireEvent.change(field, { target: { value: 'Бег' } });
    expect(hasUnsavedChanges()).toBe(false);
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('an action waits for the answer only while a form is dirty', async () => {
    const action = vi.fn();
    const { rerender } = render(
      <>
        <Inline dirty={false} />
        <UnsavedChangesDialog />
      </>,
    );
    discardThen(action);
    expect(action).toHaveBeenCalledTimes(1);

    rerender(
      <>
        <Inline dirty />
        <UnsavedChangesDialog />
      </>,
    );
    act(() => discardThen(action));
    fireEvent.click(await screen.findByRole('button', { name: 'Остаться' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(action).toHaveBeenCalledTimes(1);

    act(() => discardThen(action));
    fireEvent.click(await screen.findByRole('button', { name: 'Не сохранять' }));
    await waitFor(() => expect(action).toHaveBeenCalledTimes(2));

    // Unmounted, the form no longer holds anything back.
    cleanup();
    expect(hasUnsavedChanges()).toBe(false);
  });
});

// The one modal dialog: named by its title (or a label), focus moved in, kept inside and given
// back on close, Escape and a click outside close it unless the caller is busy, and ask first
// when the form inside holds unsaved input. React Aria does the focus and the hiding of the page
// behind; this file only fixes the shape and the styles.

import { useEffect, useId, useRef, type ReactNode } from 'react';
import {
  Dialog as AriaDialog,
  Heading,
  Modal as AriaModal,
  ModalOverlay,
} from 'react-aria-components';
import { useT } from '../i18n';
import { confirmDiscard, useUnsavedChanges } from './unsaved';

// The first place to type, if any, gets the focus; otherwise the dialog itself holds it.
const FIRST_FIELD =
  'input:not([type="hidden"]):not([disabled]), textarea:not([disabled]), select:not([disabled])';

/**
 * Moves the focus to the first field once the dialog is shown. Its effect runs before the
 * dialog's own, which then leaves the focus where it is because it is already inside.
 */
function FocusFirstField() {
  const marker = useRef<HTMLSpanElement>(null);
  useEffect(() => {
    const dialog = marker.current?.closest('[role="dialog"]');
    const first = dialog?.querySelector<HTMLElement>(FIRST_FIELD);
    if (first && !dialog?.contains(document.activeElement)) first.focus();
  }, []);
  return <span ref={marker} hidden />;
}

export interface ModalProps {
  /** Shown as the dialog's heading and used as its name. */
  title?: string;
  /** The name when there is no visible title (the command palette). */
  label?: string;
  /** A line under the title, read out as the dialog's description. */
  description?: string;
  /** Without it (while busy) neither Escape nor a click outside closes the dialog. */
  onClose?: () => void;
  /** A "×" button in the heading row. */
  closeButton?: boolean;
  /** The form inside holds unsaved input: Escape, a click outside and × ask before closing. */
  dirty?: boolean;
  children: ReactNode;
  className?: string;
  testId?: string;
}

export function Modal({
  title,
  label,
  description,
  onClose,
  closeButton = false,
  dirty = false,
  children,
  className,
  testId,
}: ModalProps) {
  const t = useT();
  const descriptionId = useId();
  useUnsavedChanges(dirty);
  const close = () => {
    if (!onClose) return;
    if (dirty) void confirmDiscard().then((discard) => discard && onClose());
    else onClose();
  };
  return (
    <ModalOverlay
      isOpen
      isDismissable={onClose !== undefined}
      isKeyboardDismissDisabled={onClose === undefined}
      onOpenChange={(open) => {
        if (!open) close();
      }}
      className="backdrop"
    >
      <AriaModal className={className ? `dialog ${className}` : 'dialog'}>
        <AriaDialog
          className="dialog-body"
          aria-label={title ? undefined : label}
          aria-describedby={description ? descriptionId : undefined}
          data-testid={testId}
        >
          {title !== undefined &&
            (closeButton ? (
              <div className="modal-head">
                <Heading slot="title">{title}</Heading>
                <button
                  type="button"
                  className="modal-close"
                  aria-label={t('common.close')}
                  onClick={close}
                >
                  ×
                </button>
              </div>
            ) : (
              <Heading slot="title">{title}</Heading>
            ))}
          {description ? (
            <p id={descriptionId} className="modal-description">
              {description}
            </p>
          ) : null}
          {children}
          <FocusFirstField />
        </AriaDialog>
      </AriaModal>
    </ModalOverlay>
  );
}

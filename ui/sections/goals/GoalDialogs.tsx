// The panel's dialogs: drop with a reason, delete confirmation, and linking goals.

import { useQueryClient } from '@tanstack/react-query';
import { useId, useState } from 'react';
import { childCandidates, parentCandidates, type Goal, type MoveReason } from '@core/goals';
import { errorText } from '../../data/errors';
import { GoalMoveError } from '../../data/goals-repository';
import { invalidate } from '../../data/query';
import { useT, type TranslateFn } from '../../i18n';
import { useGoalMutation } from './goals-hooks';
import { levelLabel } from './labels';
import { Modal } from '../../components/Modal';
import { showError } from './notify';
import { goalRepository } from '../../instances';

/** The toast of a failed move: its reason's own text, or the error's. */
export function moveFailureText(t: TranslateFn, error: unknown): string {
  if (error instanceof GoalMoveError)
    return t(`goals.moveError.${error.reason satisfies MoveReason}`);
  return errorText(error);
}

export function DropDialog({ goal, onClose }: { goal: Goal; onClose: () => void }) {
  const t = useT();
  const fieldId = useId();
  const [reason, setReason] = useState('');
  const [missing, setMissing] = useState(false);
  const drop = useGoalMutation((why: string) => goalRepository.setStatus(goal.id, 'dropped', why));
  const submit = (e: React.FormEvent) => {
    e.preventDefault();
    const why = reason.trim();
    if (!why) {
      setMissing(true);
      return;
    }
    drop.mutate(why, { onSuccess: onClose, onError: (error) => showError(errorText(error)) });
  };
  return (
    <Modal
      closeButton
      title={t('goals.dropTitle')}
      description={t('goals.dropText')}
      onClose={onClose}
      dirty={reason.trim() !== ''}
    >
      <form className="goal-form" onSubmit={submit} noValidate>
        <label htmlFor={fieldId}>{t('goals.fields.reason')}</label>
        <textarea
          id={fieldId}
          value={reason}
          required
          aria-invalid={missing || undefined}
          aria-describedby={missing ? `${fieldId}-error` : undefined}
          onChange={(e) => {
            setReason(e.target.value);
            if (e.target.value.trim()) setMissing(false);
          }}
        />
        {missing ? (
          <p className="field-error" id={`${fieldId}-error`} role="alert">
            {t('goals.errors.required')}
          </p>
        ) : null}
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="danger" disabled={drop.isPending}>
            {t('goals.actions.drop')}
          </button>
        </div>
      </form>
    </Modal>
  );
}

export function DeleteDialog({
  goal,
  onClose,
  onDeleted,
}: {
  goal: Goal;
  onClose: () => void;
  onDeleted: () => void;
}) {
  const t = useT();
  const remove = useGoalMutation(() => goalRepository.deleteGoal(goal.id));
  return (
    <Modal closeButton title={t('goals.deleteConfirm')} description={goal.title} onClose={onClose}>
      <div className="form-actions">
        <button type="button" onClick={onClose}>
          {t('common.cancel')}
        </button>
        <button
          type="button"
          className="danger"
          disabled={remove.isPending}
          onClick={() =>
            remove.mutate(undefined, {
              onSuccess: onDeleted,
              onError: (error) => showError(errorText(error)),
            })
          }
        >
          {t('common.delete')}
        </button>
      </div>
    </Modal>
  );
}

type LinkTab = 'parent' | 'children';

export function LinkDialog({
  goal,
  goals,
  onClose,
}: {
  goal: Goal;
  goals: readonly Goal[];
  onClose: () => void;
}) {
  const t = useT();
  const base = useId();
  const [tab, setTab] = useState<LinkTab>('parent');
  const [parentId, setParentId] = useState<string>(goal.parent_id ?? '');
  const [checked, setChecked] = useState<ReadonlySet<string>>(new Set());
  const parents = parentCandidates(goals, goal);
  const children = childCandidates(goals, goal);
  const byId = new Map(goals.map((g) => [g.id, g]));

  const moveParent = useGoalMutation((to: string | null) => goalRepository.move(goal.id, to));
  // One by one, so a refused move leaves the earlier ones done and names its reason.
  const moveChildren = useGoalMutation(async (ids: string[]) => {
    for (const id of ids) await goalRepository.move(id, goal.id);
  });
  const client = useQueryClient();
  const fail = (error: unknown) => showError(moveFailureText(t, error));
  const failChildren = (error: unknown) => {
    // Moves made before the refused one stand; show them.
    void invalidate(client, 'goals');
    fail(error);
  };

  const tabButton = (id: LinkTab, label: string) => (
    <button
      type="button"
      role="tab"
      id={`${base}-${id}-tab`}
      aria-selected={tab === id}
      aria-controls={`${base}-${id}-panel`}
      tabIndex={tab === id ? 0 : -1}
      onClick={() => setTab(id)}
      onKeyDown={(e) => {
        if (e.key === 'ArrowRight' || e.key === 'ArrowLeft')
          setTab(tab === 'parent' ? 'children' : 'parent');
      }}
    >
      {label}
    </button>
  );

  return (
    <Modal
      closeButton
      title={t('goals.link.title')}
      description={goal.title}
      onClose={onClose}
      className="link-dialog"
    >
      <div role="tablist" className="tabs">
        {tabButton('parent', t('goals.link.asChild'))}
        {tabButton('children', t('goals.link.asParent'))}
      </div>
      {tab === 'parent' ? (
        <div role="tabpanel" id={`${base}-parent-panel`} aria-labelledby={`${base}-parent-tab`}>
          <fieldset className="choice-list">
            <legend>{t('goals.link.asChildHint')}</legend>
            <label>
              <input
                type="radio"
                name={`${base}-parent`}
                checked={parentId === ''}
                onChange={() => setParentId('')}
              />
              {t('goals.fields.noParent')}
            </label>
            {parents.map((p) => (
              <label key={p.id}>
                <input
                  type="radio"
                  name={`${base}-parent`}
                  checked={parentId === p.id}
                  onChange={() => setParentId(p.id)}
                />
                {`${levelLabel(t, p.level)} · ${p.title}`}
              </label>
            ))}
          </fieldset>
          <div className="form-actions">
            <button
              type="button"
              className="primary"
              disabled={moveParent.isPending}
              onClick={() =>
                moveParent.mutate(parentId || null, { onSuccess: onClose, onError: fail })
              }
            >
              {t('goals.link.save')}
            </button>
          </div>
        </div>
      ) : (
        <div role="tabpanel" id={`${base}-children-panel`} aria-labelledby={`${base}-children-tab`}>
          {children.length === 0 ? (
            <p className="empty">{t('goals.link.noCandidates')}</p>
          ) : (
            <fieldset className="choice-list">
              <legend>{t('goals.link.asParentHint')}</legend>
              {children.map((c) => {
                const current = c.parent_id ? byId.get(c.parent_id) : undefined;
                return (
                  <label key={c.id}>
                    <input
                      type="checkbox"
                      checked={checked.has(c.id)}
                      onChange={(e) => {
                        const next = new Set(checked);
                        if (e.target.checked) next.add(c.id);
                        else next.delete(c.id);
                        setChecked(next);
                      }}
                    />
                    {`${levelLabel(t, c.level)} · ${c.title}`}
                    {current ? ` — ${t('goals.link.nowIn', { title: current.title })}` : ''}
                  </label>
                );
              })}
            </fieldset>
          )}
          <div className="form-actions">
            <button
              type="button"
              className="primary"
              disabled={checked.size === 0 || moveChildren.isPending}
              onClick={() =>
                moveChildren.mutate(
                  children.filter((c) => checked.has(c.id)).map((c) => c.id),
                  { onSuccess: onClose, onError: failChildren },
                )
              }
            >
              {t('goals.link.addChildren', { n: checked.size })}
            </button>
          </div>
        </div>
      )}
    </Modal>
  );
}

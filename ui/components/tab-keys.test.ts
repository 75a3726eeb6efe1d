import { describe, expect, it } from 'vitest';
import { tabAfterKey } from './tab-keys';

const TABS = ['list', 'report', 'budgets'] as const;

describe('tabAfterKey', () => {
  it.each([
    ['list', 'ArrowRight', 'report'],
    ['budgets', 'ArrowRight', 'list'],
    ['list', 'ArrowLeft', 'budgets'],
    ['report', 'Home', 'list'],
    ['report', 'End', 'budgets'],
    ['report', 'Enter', null],
    ['report', 'ArrowDown', null],
  ] as const)('from %s, %s goes to %s', (current, key, next) => {
    expect(tabAfterKey(TABS, current, key)).toBe(next);
  });
});

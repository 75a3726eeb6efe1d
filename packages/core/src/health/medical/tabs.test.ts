import { describe, expect, it } from 'vitest';
import { medicalTabsShown, pillboxShown } from './tabs';

describe('medical tabs by the hidden modules', () => {
  it.each([
    [null, ['meds', 'labs', 'visits', 'ask'], true],
    [['food', 'weight'], ['meds', 'labs', 'visits', 'ask'], true],
    [['ask', 'meds'], ['labs', 'visits'], false],
    [['meds', 'labs', 'visits', 'ask'], [], false],
  ])('hidden %j → %j, pillbox %s', (hidden, tabs, pillbox) => {
    expect(medicalTabsShown(hidden)).toEqual(tabs);
    expect(pillboxShown(hidden)).toBe(pillbox);
  });
});

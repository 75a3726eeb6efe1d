import { describe, expect, it } from 'vitest';
import { healthModuleShown, visibleHealthModules } from './modules';

describe('hidden health modules', () => {
  it.each([
    [[], ['food', 'activity', 'weight', 'water', 'vitals', 'meds', 'labs', 'visits', 'ask']],
    [
      ['water', 'ask', 'unknown'],
      ['food', 'activity', 'weight', 'vitals', 'meds', 'labs', 'visits'],
    ],
    [null, ['food', 'activity', 'weight', 'water', 'vitals', 'meds', 'labs', 'visits', 'ask']],
  ])('hidden %j', (hidden, shown) => {
    expect(visibleHealthModules(hidden)).toEqual(shown);
  });

  it('one module', () => {
    expect(healthModuleShown(['food'], 'food')).toBe(false);
    expect(healthModuleShown(['food'], 'water')).toBe(true);
  });
});

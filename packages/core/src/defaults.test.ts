import { describe, expect, it } from 'vitest';
import {
  defaults,
  isDeviceLocalSettingKey,
  isStoredSettingKey,
  isTuningKey,
  settingDefault,
  storedSettingKeys,
  tuningKeys,
  tuningValue,
} from './defaults';

const KEY = /^[a-z][a-z0-9_]*(\.[a-z][a-z0-9_]*)+$/;

describe('defaults table', () => {
  it('keeps stored settings and tuning constants apart, with dotted lower-case keys', () => {
    const overlap = storedSettingKeys.filter((k) => (tuningKeys as readonly string[]).includes(k));
    expect(overlap).toEqual([]);
    for (const key of [...storedSettingKeys, ...tuningKeys]) expect(key).toMatch(KEY);
    expect(Object.keys(defaults).sort()).toEqual([...storedSettingKeys, ...tuningKeys].sort());
  });

  it('round-trips every stored default through JSON unchanged', () => {
    for (const key of storedSettingKeys) {
      expect(JSON.parse(JSON.stringify(defaults[key]))).toEqual(defaults[key]);
    }
  });

  it('gives each caller its own copy of a stored default', () => {
    const tags = settingDefault('support.activity_tags');
    tags.push('новый тег');
    const focus = settingDefault('today.focus');
    focus.ids.push('x');
    expect(settingDefault('support.activity_tags')).not.toContain('новый тег');
    expect(defaults['today.focus']).toEqual({ date: '', ids: [] });
  });

  it('cannot be changed in place', () => {
    expect(() => (defaults['calendar.reminder_options'] as number[]).push(5)).toThrow(TypeError);
    const run = defaults['health.met_table'].run as unknown as number[][];
    expect(() => run[0]!.splice(0, 1)).toThrow(TypeError);
  });

  it('orders the MET speed points ascending', () => {
    const { run, walk } = tuningValue('health.met_table');
    for (const points of [run, walk]) {
      const speeds = points.map(([kmh]) => kmh);
      expect(speeds).toEqual([...speeds].sort((a, b) => a - b));
    }
  });
});

describe('key classification', () => {
  it.each([
    ['user.tz', true, false, false],
    ['ui.theme', false, true, false],
    ['gcal.connected', true, false, true],
    ['sync.status', false, false, true],
    ['gcalendar.x', false, false, false],
    ['toString', false, false, false],
    ['__proto__', false, false, false],
  ])('%s: stored %s, tuning %s, device-local %s', (key, stored, tuning, local) => {
    expect(isStoredSettingKey(key)).toBe(stored);
    expect(isTuningKey(key)).toBe(tuning);
    expect(isDeviceLocalSettingKey(key)).toBe(local);
  });
});

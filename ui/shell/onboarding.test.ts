import { describe, expect, it } from 'vitest';
import {
  onboardingProblems,
  onboardingWrites,
  parseDecimal,
  type OnboardingInput,
} from './onboarding';

const blank: OnboardingInput = { sex: '', age: '', weight: '', height: '' };

describe('onboarding answers', () => {
  it.each([
    ['', undefined],
    [' 72,5 ', 72.5],
    ['72.5', 72.5],
    ['1e2', Number.NaN],
    ['-5', Number.NaN],
    ['7,', Number.NaN],
  ])('parses %j as %s', (text, value) => {
    expect(parseDecimal(text)).toBe(value);
  });

  it.each([
    [{}, {}],
    [{ age: '10', weight: '20', height: '100' }, {}],
    [{ age: '110', weight: '400', height: '250' }, {}],
    [{ age: '9' }, { age: 'onboarding.badAge' }],
    [{ age: '110,5' }, { age: 'onboarding.badAge' }],
    [
      { weight: '19,9', height: '251' },
      { weight: 'onboarding.badWeight', height: 'onboarding.badHeight' },
    ],
    [{ age: 'abc' }, { age: 'onboarding.badAge' }],
  ])('%j → %j', (fields, problems) => {
    expect(onboardingProblems({ ...blank, ...fields })).toEqual(problems);
  });

  it.each([
    [{}, { profile: null, weightKg: null }],
    [{ weight: '72,46' }, { profile: null, weightKg: 72.5 }],
    [
      { sex: 'f', age: '30,5', height: '167,5' },
      { profile: { sex: 'f', birthYear: 1994, heightCm: 168 }, weightKg: null },
    ],
    [{ age: '40' }, { profile: { birthYear: 1985 }, weightKg: null }],
  ] as const)('writes for %j', (fields, writes) => {
    expect(onboardingWrites({ ...blank, ...fields }, 2025)).toEqual(writes);
  });
});

import { describe, expect, it } from 'vitest';
import { createSectionRegistry, type SectionEntry } from './registry';

const entry = (id: string, path = `/${id}`): SectionEntry => ({
  id,
  path,
  label: 'nav.tasks',
  picture: id,
  icon: 'M0 0',
});

describe('section registry', () => {
  it('keeps the menu order', () => {
    const list = createSectionRegistry([entry('b'), entry('a'), entry('c')]);
    expect(list.map((s) => s.id)).toEqual(['b', 'a', 'c']);
  });

  it.each([
    [[entry('a'), entry('b'), entry('a', '/other')], 'section id "a" is registered twice'],
    [[entry('a', '/x'), entry('b', '/x')], 'section path "/x" is registered twice'],
  ])('refuses a duplicate (%#)', (list, message) => {
    expect(() => createSectionRegistry(list)).toThrow(message);
  });
});

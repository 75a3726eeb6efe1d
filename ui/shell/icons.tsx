import type { SectionId } from './sections';

// Simple line icons, 24-unit grid, drawn with the current text colour.
const PATHS: Record<SectionId, string> = {
  today:
    'M12 3v2M12 19v2M3 12h2M19 12h2M5.6 5.6l1.4 1.4M17 17l1.4 1.4M5.6 18.4 7 17M17 7l1.4-1.4M12 8a4 4 0 1 0 0 8 4 4 0 0 0 0-8Z',
  goals: 'M12 21a9 9 0 1 0 0-18 9 9 0 0 0 0 18ZM12 16a4 4 0 1 0 0-8 4 4 0 0 0 0 8ZM12 12h.01',
  tasks: 'M9 6h11M9 12h11M9 18h11M4 6l1 1 2-2M4 12l1 1 2-2M4 18l1 1 2-2',
  habits: 'M4 12a8 8 0 1 0 3-6.2M4 4v4h4M12 8v4l3 2',
  health: 'M12 20s-7-4.4-7-10a4 4 0 0 1 7-2.6A4 4 0 0 1 19 10c0 5.6-7 10-7 10Z',
  finance: 'M3 7h18v12H3zM3 11h18M7 15h3',
  calendar: 'M4 6h16v14H4zM4 10h16M8 3v4M16 3v4',
  business: 'M4 8h16v11H4zM9 8V5h6v3M4 13h16',
  support: 'M5 5h14v10H9l-4 4z',
  account: 'M12 12a4 4 0 1 0 0-8 4 4 0 0 0 0 8ZM4 21a8 8 0 0 1 16 0',
};

export function SectionIcon({ id }: { id: SectionId }) {
  return (
    <svg
      className="icon"
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.8"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      <path d={PATHS[id]} />
    </svg>
  );
}

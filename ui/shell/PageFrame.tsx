import type { ReactNode } from 'react';
import { PICTURES } from './pictures';
import { usePhotos } from './theme';

/** The section picture (when photos are on), the title and the motto above a page. */
export function PageFrame({
  picture,
  title,
  motto,
  children,
}: {
  picture: string;
  title: string;
  motto: string;
  children: ReactNode;
}) {
  const [photos] = usePhotos();
  return (
    <>
      <header className="hero">
        {photos && PICTURES[picture] && (
          <div
            className="hero-picture"
            data-testid="hero-picture"
            style={{ backgroundImage: `url(${PICTURES[picture]})` }}
          />
        )}
        <h1 data-testid="page-title">{title}</h1>
        <p className="motto">{motto}</p>
      </header>
      <div className="page">{children}</div>
    </>
  );
}

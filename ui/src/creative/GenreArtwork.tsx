import { direction_artwork_url } from "./directionArtwork";

export interface GenreArtworkProps {
  directionId: string;
  className?: string;
}

/** A direction's decorative picture, cropped by the style sheet; never read out. */
export function GenreArtwork({ directionId, className }: GenreArtworkProps) {
  const src = direction_artwork_url(directionId);
  if (!src) {
    return null;
  }
  return (
    <img
      className={className ? `creative-direction-artwork ${className}` : "creative-direction-artwork"}
      src={src}
      alt=""
      aria-hidden="true"
      draggable={false}
      data-direction={directionId}
    />
  );
}

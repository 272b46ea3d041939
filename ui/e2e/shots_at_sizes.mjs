// Screenshots of one state at the smallest windows the interface supports and a large one, each checked
// for sideways scrolling first.

export const SHOT_SIZES = Object.freeze([
  { width: 1024, height: 640 },
  { width: 900, height: 600 },
  { width: 1920, height: 1080 },
]);

/**
 * `<name>-<width>x<height>.png` of the page's window at every size, with `focus` (a locator) scrolled into
 * view; the page is left at the first size.
 */
export async function shotsAtSizes(session, page, name, focus = null) {
  for (const size of SHOT_SIZES) {
    await page.setViewportSize(size);
    await focus?.scrollIntoViewIfNeeded();
    await session.noSidewaysScroll(`${name} ${size.width}x${size.height}`, page);
    await session.shot(`${name}-${size.width}x${size.height}`, { page, fullPage: false });
  }
  await page.setViewportSize(SHOT_SIZES[0]);
}

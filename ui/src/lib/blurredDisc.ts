// A tinted disc seen through a Gaussian blur, drawn as a radial gradient with
// the same profile. A CSS blur filter is run again over its whole area on
// every repaint of anything in front of it (where the page is painted without
// compositing layers, each frame of an animation above it); a gradient is
// plain paint, and looks the same.
//
// The blurred disc's opacity at distance r from its centre is the disc's
// opacity times the share of a two-dimensional Gaussian (standard deviation:
// the blur radius, as CSS defines blur()) centred r away that falls inside the
// disc. The glow reaches three deviations beyond the disc's edge, so its box
// is that much larger than the disc on every side.

export interface BlurredDisc {
  // Side of the square box that holds the whole glow, centred where the disc is.
  size: number;
  backgroundImage: string;
}

const RINGS = 96;
const ANGLES = 96;

// Share of a Gaussian (deviation `sigma`) centred `r` from the centre of a
// disc of radius `radius` that falls inside the disc.
export function insideShare(r: number, radius: number, sigma: number): number {
  let sum = 0;
  const dRho = radius / RINGS;
  const dTheta = (2 * Math.PI) / ANGLES;
  for (let i = 0; i < RINGS; i++) {
    const rho = (i + 0.5) * dRho;
    for (let j = 0; j < ANGLES; j++) {
      const theta = (j + 0.5) * dTheta;
      const dx = rho * Math.cos(theta) - r;
      const dy = rho * Math.sin(theta);
      sum += Math.exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)) * rho * dRho * dTheta;
    }
  }
  return sum / (2 * Math.PI * sigma * sigma);
}

export function blurredDisc(
  radius: number,
  blur: number,
  [red, green, blue]: readonly [number, number, number],
  opacity: number,
  stops = 25,
): BlurredDisc {
  const reach = radius + 3 * blur;
  const parts: string[] = [];
  for (let k = 0; k < stops; k++) {
    const r = (reach * k) / (stops - 1);
    const alpha = k === stops - 1 ? 0 : opacity * insideShare(r, radius, blur);
    parts.push(`rgb(${red} ${green} ${blue} / ${alpha.toFixed(4)}) ${((100 * k) / (stops - 1)).toFixed(2)}%`);
  }
  return { size: 2 * reach, backgroundImage: `radial-gradient(closest-side, ${parts.join(', ')})` };
}

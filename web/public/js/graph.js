// The evaluation graph: White's score after each ply as an SVG line, clipped at a few pawns
// so that one mate score does not flatten the rest of the game, and drawn on a curved scale
// (tanh) so that a small edge still shows while a won position nears the edge.

export const GRAPH_CLIP_CP = 600;
// The score drawn at about three quarters of the way to the edge.
const GRAPH_SCALE_CP = 200;
const WIDTH = 600;
const HEIGHT = 140;
const MIN_PLIES_SHOWN = 40;
const SVG_NS = 'http://www.w3.org/2000/svg';

// A score from White's side as the graph draws it: mates at the clip, the rest clipped.
export function graphValue(score) {
  if (score.mate !== undefined) return score.mate > 0 ? GRAPH_CLIP_CP : -GRAPH_CLIP_CP;
  return Math.max(-GRAPH_CLIP_CP, Math.min(GRAPH_CLIP_CP, score.cp));
}

function element(name, attributes) {
  const node = document.createElementNS(SVG_NS, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  return node;
}

// Draws `values` (index: plies played, value: White's clipped score or undefined) into `svg`;
// `current` marks the ply on the board.
export function drawGraph(svg, values, current) {
  const plies = Math.max(MIN_PLIES_SHOWN, values.length, current + 1);
  const x = (ply) => (ply / plies) * WIDTH;
  const y = (value) => HEIGHT / 2 - (Math.tanh(value / GRAPH_SCALE_CP) / Math.tanh(GRAPH_CLIP_CP / GRAPH_SCALE_CP)) * (HEIGHT / 2 - 4);
  svg.setAttribute('viewBox', `0 0 ${WIDTH} ${HEIGHT}`);
  svg.setAttribute('preserveAspectRatio', 'none');
  svg.replaceChildren();
  svg.append(element('rect', { class: 'graph-black', x: 0, y: HEIGHT / 2, width: WIDTH, height: HEIGHT / 2 }));
  for (const pawns of [-3, -1, 1, 3]) {
    svg.append(element('line', { class: 'graph-grid', x1: 0, x2: WIDTH, y1: y(pawns * 100), y2: y(pawns * 100) }));
  }
  svg.append(element('line', { class: 'graph-zero', x1: 0, x2: WIDTH, y1: y(0), y2: y(0) }));
  svg.append(element('line', { class: 'graph-now', x1: x(current), x2: x(current), y1: 0, y2: HEIGHT }));
  const points = [];
  values.forEach((value, ply) => value !== undefined && points.push([x(ply), y(value)]));
  svg.dataset.points = points.length;
  if (!points.length) return;
  const line = points.map(([px, py]) => `${px.toFixed(1)},${py.toFixed(1)}`).join(' ');
  const first = points[0][0].toFixed(1);
  const last = points[points.length - 1][0].toFixed(1);
  svg.append(element('polygon', { class: 'graph-area', points: `${first},${y(0)} ${line} ${last},${y(0)}` }));
  svg.append(element('polyline', { class: 'graph-line', points: line }));
  for (const [px, py] of points) svg.append(element('circle', { class: 'graph-dot', cx: px, cy: py, r: 2.5 }));
}

/*
 * Keeps the text that makes the pages look right and answer the pointer: one style sheet and two
 * scripts as raw string literals. Each script runs as soon as the browser reaches it, so the tip
 * box, the figures and the global data it uses must stand earlier in the page. From a pointer
 * event it turns screen coordinates into SVG units through the inverse of the figure's screen
 * matrix, divides by the cell size from the globals and fills the tip box. An address fragment
 * goes through the same display code without a pointer. No literal may contain its own closing
 * delimiter or an end tag of the style or script element.
 */
#include "viewer/pages/page_assets.hpp"

namespace nl::view {

// Some rules here carry behaviour, not just looks. The tip box and rect.hl take no pointer events;
// otherwise they would come under the pointer and cut off the mousemove events that place them.
// The tip's white-space:pre keeps the line breaks with which the pass script joins its lines.
// Pixelated rendering keeps an enlarged image pixel a sharp square, so the eye sees the same cell
// as the read-out names. Charts may shrink to the window's width, which the scripts survive
// because they go through the screen matrix and never assume one unit is one screen pixel.
const std::string_view kPageStyle = R"CSS(
body{font-family:"DejaVu Sans",Verdana,Arial,sans-serif;font-size:14px;color:#222;margin:16px 24px;max-width:1500px}
h1{font-size:20px;margin:0 0 6px} h2{font-size:17px;margin:26px 0 8px;border-bottom:1px solid #ccc}
h3{font-size:14px;margin:8px 0 4px}
.chart text,.legend text,svg text{font-family:"DejaVu Sans",Verdana,Arial,sans-serif}
.axis text,.axis{font-size:10px;fill:#333} .axis line{stroke:#333;stroke-width:1}
.axis line.grid{stroke:#ddd} text.title{font-size:11px;fill:#333} text.head{font-size:12px;font-weight:bold;fill:#222}
.mark line{stroke:#e41a1c;stroke-width:2} .mark-current line{stroke:#1a1a1a;stroke-width:2;stroke-dasharray:2 1}
rect.lo{fill:#4682b4} rect.hi{fill:#d95f02} rect.band{fill:#fff3b0}
line.thr{stroke:#e41a1c;stroke-width:1.5;stroke-dasharray:4 2} text.thr-label{font-size:10px;fill:#b00}
line.cur{stroke:#111;stroke-width:1.5;stroke-dasharray:1 2}
rect.hl{fill:rgba(0,0,0,0.08);stroke:#000;stroke-width:1;pointer-events:none}
.bars{display:inline-block;margin:6px 8px 6px 0}
.grid-bars{display:flex;flex-wrap:wrap}
table.num{border-collapse:collapse;font-size:13px;margin:6px 0}
table.num th,table.num td{border:1px solid #ccc;padding:2px 8px;text-align:right} table.num td{white-space:nowrap}
table.num td.text,table.num th.text{text-align:left} table.num th{background:#f3f3f3;vertical-align:bottom}
tr.chosen td{background:#fff3b0;font-weight:bold} tr.first td{border-top:2px solid #999}
tr.total td{background:#f3f3f3} td.differs{background:#fde0dd;font-weight:bold}
.porog{display:inline-block;vertical-align:top;margin-right:24px}
.porog textarea{font-family:"DejaVu Sans Mono",monospace;font-size:13px;resize:none;width:50em}
.box{background:#f7f7f7;border-left:4px solid #4682b4;padding:6px 12px;margin:10px 0;max-width:80em}
.box h2{border:none;margin:4px 0 6px;font-size:16px}
.rule{border-left-color:#e41a1c} .next{border-left-color:#2ca02c} .warn{background:#fff4e5;border-left-color:#e6550d}
.box dt{font-weight:bold;margin-top:4px} .box dd{margin:0 0 2px 18px}
table.run{border-collapse:collapse;font-size:13px} table.run th{text-align:left;padding:1px 12px 1px 0;font-weight:normal;color:#555;vertical-align:top}
table.run td{padding:1px 12px 1px 0}
code,kbd,.path{font-family:"DejaVu Sans Mono",monospace;font-size:13px;background:#eee;padding:0 3px}
code{white-space:nowrap}
.wide{overflow-x:auto;max-width:100%}
svg.chart{max-width:100%;height:auto}
figure.image{display:inline-block;margin:8px 24px 8px 0;vertical-align:top}
figure.image svg image{image-rendering:pixelated;image-rendering:crisp-edges}
.swatch{stroke:#555;stroke-width:0.5}
#tip{position:fixed;display:none;background:#222;color:#fff;padding:3px 7px;border-radius:3px;font-size:12px;pointer-events:none;white-space:pre;z-index:5}
.problem{color:#b30000}
)CSS";

// H must hold rows 0..20 with entries 0..200, the limits that locate and the fragment check share,
// and each svg.chart needs an element of class hl. On the heat map x gives the link value and y
// the class: with G.cw = 4, a pointer 10 units right of G.hx gives floor(10/4) = 2. A bar chart
// takes its class from data-class and answers only near the bars' height. For a fragment, the
// screen matrix is read after scrolling, since scrolling changes it. Copying uses the clipboard
// API in a secure context and otherwise selects the text and runs the copy command.
const std::string_view kHistogramScript = R"JS(
(function(){
var tip=document.getElementById('tip');
function cellOf(svg,ev){var p=svg.createSVGPoint();p.x=ev.clientX;p.y=ev.clientY;
 return p.matrixTransform(svg.getScreenCTM().inverse());}
function show(svg,c,r,px,py){
 var v=H[c][r];tip.textContent=T.readout.replace('{0}',c).replace('{1}',r).replace('{2}',v);
 tip.style.left=(px+12)+'px';tip.style.top=(py+12)+'px';tip.style.display='block';
 var hl=svg.querySelector('.hl');
 if(svg.dataset.kind=='heat'){hl.setAttribute('x',G.hx+r*G.cw);hl.setAttribute('y',G.hy+c*G.ch);}
 else{hl.setAttribute('x',G.bx+r*G.bw);}
 hl.setAttribute('visibility','visible');}
function hide(svg){tip.style.display='none';svg.querySelector('.hl').setAttribute('visibility','hidden');}
function locate(svg,q){var c,r;
 if(svg.dataset.kind=='heat'){r=Math.floor((q.x-G.hx)/G.cw);c=Math.floor((q.y-G.hy)/G.ch);}
 else{r=Math.floor((q.x-G.bx)/G.bw);c=+svg.dataset.class;if(q.y<G.by-4||q.y>G.by+G.bh)return null;}
 if(r<0||r>200||c<0||c>20)return null;return [c,r];}
document.querySelectorAll('svg.chart').forEach(function(svg){
 svg.addEventListener('mousemove',function(ev){var a=locate(svg,cellOf(svg,ev));
  if(a)show(svg,a[0],a[1],ev.clientX,ev.clientY);else hide(svg);});
 svg.addEventListener('mouseleave',function(){hide(svg);});});
document.querySelectorAll('button[data-copy]').forEach(function(b){
 b.addEventListener('click',function(){var t=document.getElementById(b.dataset.copy);var label=b.textContent;
  function done(){b.textContent=T.copied;setTimeout(function(){b.textContent=label;},1500);}
  if(navigator.clipboard&&window.isSecureContext){navigator.clipboard.writeText(t.value).then(done,function(){t.select();document.execCommand('copy');done();});}
  else{t.select();document.execCommand('copy');done();}});});
// "#cell=C,R" or "#bar=C,R" in the address shows the read-out of that cell
// or bar, as if the pointer rested on it.
var m=/^#(cell|bar)=(\d+),(\d+)$/.exec(location.hash);
if(m){var c=+m[2],r=+m[3];if(c<=20&&r<=200){
 var svg=m[1]=='cell'?document.getElementById('heat'):document.querySelector('#class-'+c+' svg');
 var b=svg.getBoundingClientRect();if(b.top<0||b.bottom>innerHeight)svg.scrollIntoView();
 var ctm=svg.getScreenCTM(),p=svg.createSVGPoint();
 if(m[1]=='cell'){p.x=G.hx+(r+0.5)*G.cw;p.y=G.hy+(c+0.5)*G.ch;}else{p.x=G.bx+(r+0.5)*G.bw;p.y=G.by+G.bh/2;}
 var s=p.matrixTransform(ctm);show(svg,c,r,s.x,s.y);}}
})();
)JS";

// An image loads later than the script runs, so its reader returns -1 until then, and the ready
// list repeats a fragment's read-out once pixels are there. A window starting at p covers
// positions p to p+2k, cut at the list's end. The index into P.lc skips the shorter rows above:
// with 5 starts, pair (3,4) gives 2*5 - 2*1/2 + 1 = 10, after rows of 5 and 4 and the pair (3,3).
// Without P.lc the pixel decides, dark below 128. The grey image answers for 620 buckets each way,
// not for its last two pixels.
const std::string_view kPassScript = R"JS(
(function(){
var tip=document.getElementById('tip');
function fill(t,a){for(var i=0;i<a.length;i++)t=t.split('{'+i+'}').join(a[i]);return t;}
// The pixels of an embedded image, read once through a canvas.
var ready=[];
function pixels(img,w,h){var c=document.createElement('canvas');c.width=w;c.height=h;
 var x=c.getContext('2d');var im=new Image();var data=null;
 im.onload=function(){x.drawImage(im,0,0);try{data=x.getImageData(0,0,w,h).data;}catch(e){data=null;}
  ready.forEach(function(f){f();});};
 im.src=img.getAttribute('href');return function(i,j){return data?data[4*(j*w+i)]:-1;};}
function years(p){if(!P.years||p<1||p>P.years.length)return '';var e=Math.min(P.years.length,p+2*P.k)-1;
 if(P.fy)return fill(P.t.span,[P.fy[p-1],P.ly[e]]);return fill(P.t.span,[P.years[p-1],P.years[e]]);}
function names(p){if(!P.names||p<1)return '';var s=[];for(var q=p;q<=Math.min(P.names.length,p+2*P.k);q++)s.push(P.names[q-1]);return s.join(', ');}
function at(svg,ev){var p=svg.createSVGPoint();p.x=ev.clientX;p.y=ev.clientY;return p.matrixTransform(svg.getScreenCTM().inverse());}
// The read-out as the pointer would give it at pixel (col,row) of an image.
function at_pixel(svg,x0,y0,scale,col,row,handler){var p=svg.createSVGPoint();p.x=x0+(col+0.5)*scale;p.y=y0+(row+0.5)*scale;
 var s=p.matrixTransform(svg.getScreenCTM());handler({clientX:s.x,clientY:s.y});}
function place(ev,text){tip.textContent=text;tip.style.left=(ev.clientX+14)+'px';tip.style.top=(ev.clientY+14)+'px';tip.style.display='block';}
var bw=document.getElementById('bw-image');
if(bw){var read=pixels(bw,P.n,P.n);var svg=bw.ownerSVGElement;
 var onbw=function(ev){var q=at(svg,ev);
  var col=Math.floor((q.x-P.bx)/P.scale),row=Math.floor((q.y-P.by)/P.scale);
  if(col<0||row<0||col>=P.n||row>=P.n){tip.style.display='none';return;}
  var i=row+1,j=col+1,v=read(col,row);
  var cls=j<i||i>P.starts||j>P.starts?P.t.none:(v<0?'':(v<128?P.t.strong:P.t.weak));
  // The exact link class, when the page carries them: pairs (i, i..N) row by row.
  if(P.lc&&i<=j&&j<=P.starts){var idx=(i-1)*P.starts-(i-1)*(i-2)/2+(j-i);cls=fill(P.t['class'],[P.lc.charAt(idx)]);}
  var lines=[fill(P.t.bwRow,[i,years(i)]),names(i),fill(P.t.bwCol,[j,years(j)]),names(j),cls];
  place(ev,lines.filter(function(s){return s;}).join('\n'));};
 svg.addEventListener('mousemove',onbw);
 svg.addEventListener('mouseleave',function(){tip.style.display='none';});
 // "#bw=I,J" in the address: the read-out of window pair (I, J).
 var m=/^#bw=(\d+),(\d+)$/.exec(location.hash);
 if(m){var go=function(){at_pixel(svg,P.bx,P.by,P.scale,+m[2]-1,+m[1]-1,onbw);};ready.push(go);go();}}
var grey=document.getElementById('grey-image');
if(grey){var read2=pixels(grey,622,622);var svg2=grey.ownerSVGElement;
 var ongrey=function(ev){var q=at(svg2,ev);
  var col=Math.floor((q.x-P.gx)/P.gscale),row=Math.floor((q.y-P.gy)/P.gscale);
  if(col<0||row<0||col>=620||row>=620){tip.style.display='none';return;}
  function span(b){if(P.step===null)return fill(P.t.bucket,[b,'','']);
   var a=P.first+(b-1)*P.step;return fill(P.t.bucket,[b,Math.round(a),Math.round(a+P.step)]);}
  var v=read2(col,row);var shade=v<0?'':(v==255?P.t.g255:v==200?P.t.g200:v==100?P.t.g100:v==0?P.t.g0:'');
  place(ev,[P.t.grow+' '+span(row+1),P.t.gcol+' '+span(col+1),shade].filter(function(s){return s;}).join('\n'));};
 svg2.addEventListener('mousemove',ongrey);
 svg2.addEventListener('mouseleave',function(){tip.style.display='none';});
 // "#grey=S,T" in the address: the read-out of bucket pair (S, T).
 var g=/^#grey=(\d+),(\d+)$/.exec(location.hash);
 if(g){var go2=function(){at_pixel(svg2,P.gx,P.gy,P.gscale,+g[2]-1,+g[1]-1,ongrey);};ready.push(go2);go2();}}
})();
)JS";

}  // namespace nl::view

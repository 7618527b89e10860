// Label markup to HTML: only the two tags we allow become markup; everything else is text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cssColor, richTextToHtml } from '../../web/richtext.js';

test('the allowed tags become spans and links', () => {
  const cases = [
    ['plain 1.25K', 'plain 1.25K'],
    ['<color=red>hot</color> day', '<span class="rt-color" style="color:#ff6b6b">hot</span> day'],
    ['<color=#31DD0BFF>ok</color>', '<span class="rt-color" style="color:#31dd0bff">ok</span>'],
    [
      'read the <link=privacy_policy><color=blue>Privacy Policy</color></link>.',
      'read the <a href="#" class="rt-link" data-link="privacy_policy"><span class="rt-color" style="color:#6cb6ff">Privacy Policy</span></a>.',
    ],
    // Unclosed tags are closed at the end, in order.
    [
      '<link=a><color=red>x',
      '<a href="#" class="rt-link" data-link="a"><span class="rt-color" style="color:#ff6b6b">x</span></a>',
    ],
  ];
  for (const [markup, html] of cases) assert.equal(richTextToHtml(markup), html, markup);
});

test('anything else is escaped, so no label carries markup or script', () => {
  const cases = [
    ['<script>alert(1)</script>', '&lt;script&gt;alert(1)&lt;/script&gt;'],
    ['<b>bold</b> & "quotes"', '&lt;b&gt;bold&lt;/b&gt; &amp; &quot;quotes&quot;'],
    ['<img src=x onerror=alert(1)>', '&lt;img src=x onerror=alert(1)&gt;'],
    // A colour that is not a colour, a link id with quotes or markup: left as text.
    ['<color=red;background:url(x)>x</color>', '&lt;color=red;background:url(x)&gt;x&lt;/color&gt;'],
    ['<link="a" onclick="x">y</link>', '&lt;link=&quot;a&quot; onclick=&quot;x&quot;&gt;y&lt;/link&gt;'],
    ['<link=javascript:alert(1)>y</link>', '&lt;link=javascript:alert(1)&gt;y&lt;/link&gt;'],
    // A closing tag that closes nothing, or the wrong one, stays text.
    ['a</color>b', 'a&lt;/color&gt;b'],
    ['<color=red>a</link>b</color>', '<span class="rt-color" style="color:#ff6b6b">a&lt;/link&gt;b</span>'],
  ];
  for (const [markup, html] of cases) assert.equal(richTextToHtml(markup), html, markup);
});

test('colours: names we know and hex forms only', () => {
  assert.equal(cssColor('Blue'), '#6cb6ff');
  assert.equal(cssColor('#abc'), '#abc');
  assert.equal(cssColor('#AABBCCDD'), '#aabbccdd');
  for (const bad of ['#abcd1', 'rgb(1,2,3)', 'expression(alert(1))', 'red;x', ''])
    assert.equal(cssColor(bad), null, bad);
});

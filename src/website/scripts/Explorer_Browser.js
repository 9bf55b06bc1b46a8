// ZORV Process Explorer: what browser shows the site. Sets navigator.OS,
// navigator.version, navigator.org and navigator.family for the tree engine.

// The leading number of a text, 0 when it does not start with one.
function xbLeadingNumber(text)
{
  var n = parseFloat(text);
  return isNaN(n) ? 0 : n;
}

// The number after a word: the text that follows the word and one further
// character.
function xbNumberAfter(agent, word)
{
  var at = agent.indexOf(word);
  if (at < 0)
    return 0;
  return xbLeadingNumber(agent.substring(at + word.length + 1));
}

function xbDetectBrowser()
{
  var oldOnError = window.onerror;
  var agent;
  var platform;
  var start;
  var end;
  var parts;
  var divisor;
  var i;

  window.onerror = null;

  navigator.OS = "";
  navigator.version = xbLeadingNumber(navigator.appVersion);
  navigator.org = "";
  navigator.family = "";

  if (navigator.platform) {
    platform = String(navigator.platform).toLowerCase();
    if (platform.indexOf("win") != -1)
      navigator.OS = "win";
    else if (platform.indexOf("mac") != -1)
      navigator.OS = "mac";
    else if (platform.indexOf("unix") != -1 || platform.indexOf("linux") != -1 || platform.indexOf("sun") != -1)
      navigator.OS = "nix";
  }

  agent = String(navigator.userAgent).toLowerCase();

  if (agent.indexOf("safari") != -1) {
    navigator.family = "safari";
    navigator.org = "safari";
    navigator.version = xbNumberAfter(agent, "safari");
  } else if (agent.indexOf("opera") != -1) {
    navigator.family = "opera";
    navigator.org = "opera";
    navigator.version = xbNumberAfter(agent, "opera");
  } else if (agent.indexOf("msie") != -1) {
    navigator.org = "microsoft";
    navigator.version = xbNumberAfter(agent, "msie");
    navigator.family = navigator.version < 4 ? "ie3" : "ie4";
  } else if (agent.indexOf("gecko") != -1) {
    navigator.family = "gecko";
    if (agent.indexOf("netscape") != -1)
      navigator.org = "netscape";
    else if (agent.indexOf("compuserve") != -1)
      navigator.org = "compuserve";
    else
      navigator.org = "mozilla";
    start = agent.indexOf("rv:");
    navigator.version = 0;
    if (start != -1) {
      end = agent.indexOf(")", start);
      if (end == -1)
        end = agent.length;
      parts = agent.substring(start + 3, end).split(".");
      divisor = 1;
      for (i = 0; i < parts.length; i++) {
        navigator.version = navigator.version + (parseInt(parts[i], 10) || 0) / divisor;
        divisor = divisor * 100;
      }
    }
  } else if (agent.indexOf("mozilla") != -1 && agent.indexOf("spoofer") == -1 &&
             agent.indexOf("compatible") == -1 && agent.indexOf("opera") == -1 &&
             agent.indexOf("webtv") == -1 && agent.indexOf("hotjava") == -1) {
    navigator.family = "nn" + parseInt(navigator.appVersion, 10);
    navigator.org = "netscape";
    if (navigator.version >= 4)
      navigator.version = xbLeadingNumber(agent.substring(agent.lastIndexOf("/") + 1));
  } else if (agent.indexOf("aol") != -1) {
    navigator.family = "aol";
    navigator.org = "aol";
    navigator.version = xbNumberAfter(agent, "aol");
  } else if (agent.indexOf("hotjava") != -1) {
    navigator.family = "hotjava";
    navigator.org = "sun";
    navigator.version = xbLeadingNumber(navigator.appVersion);
  }

  window.onerror = oldOnError;
}

xbDetectBrowser();

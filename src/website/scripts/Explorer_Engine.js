// ZORV Process Explorer: the folder tree of a published site.
// Explorer.html loads @Explorer_Browser.js, this file and Explorer.js, then
// calls initializeDocument() while the page is being parsed.

//------------------------------------------------------------------------------
// Nodes
//------------------------------------------------------------------------------

function Folder(folderDescription, hreference)
{
  this.desc = folderDescription;
  this.hreference = hreference;
  this.id = -1;
  this.navObj = 0;
  this.iconImg = 0;
  this.nodeImg = 0;
  this.isLastNode = false;
  this.iconSrc = PATH_ICONS + "Project_Open.png";
  this.iconSrcClosed = PATH_ICONS + "Project_Close.png";
  this.children = new Array;
  this.nChildren = 0;
  this.level = 0;
  this.leftSideCoded = "";
  this.isLastNode = false;
  this.parentObj = null;
  this.maySelect = true;
  this.prependHTML = "";
  this.isOpen = false;
  this.isLastOpenedfolder = false;
  this.isRendered = 0;

  this.initialize = initializeFolder;
  this.setState = setStateFolder;
  this.addChild = addChild;
  this.addChildren = addChildren;
  this.createIndex = createEntryIndex;
  this.escondeBlock = escondeBlock;
  this.esconde = escondeFolder;
  this.folderMstr = folderMstr;
  this.renderOb = drawFolder;
  this.totalHeight = totalHeight;
  this.subEntries = folderSubEntries;
  this.linkHTML = linkFolderHTML;
  this.blockStartHTML = blockStartHTML;
  this.blockEndHTML = blockEndHTML;
  this.nodeImageSrc = nodeImageSrc;
  this.iconImageSrc = iconImageSrc;
  this.getID = getID;
  this.forceOpeningOfAncestorFolders = forceOpeningOfAncestorFolders;
}

function initializeFolder(level, lastNode, leftSide)
{
  var i = 0;
  var nc = this.nChildren;
  var child;

  this.createIndex();
  this.level = level;
  this.leftSideCoded = leftSide;

  if (browserVersion == 0 || STARTALLOPEN == 1)
    this.isOpen = true;

  if (level > 0) {
    if (lastNode)
      leftSide = leftSide + "0";
    else
      leftSide = leftSide + "1";
  }

  this.isLastNode = lastNode;

  if (nc > 0) {
    level = level + 1;
    for (i = 0; i < this.nChildren; i++) {
      child = this.children[i];
      if (typeof child == "string" || child == null ||
          (typeof child.initialize == "undefined" && typeof child[0] == "undefined")) {
        child = ["item incorrectly defined", ""];
        this.children[i] = child;
      }
      if (typeof child.initialize == "undefined") {
        child.initialize = initializeItem;
        child.createIndex = createEntryIndex;
        if (typeof child.maySelect == "undefined")
          child.maySelect = true;
        child.forceOpeningOfAncestorFolders = forceOpeningOfAncestorFolders;
        child.parentObj = this;
      }
      if (i == this.nChildren - 1)
        child.initialize(level, 1, leftSide);
      else
        child.initialize(level, 0, leftSide);
    }
  }
}

function drawFolder(insertAtObj)
{
  var nodeName = "";
  var auxEv = "";
  var docW = "";
  var leftSide;

  finalizeCreationOfChildDocs(this);

  leftSide = leftSideHTML(this.leftSideCoded);

  if (browserVersion > 0)
    auxEv = "<a href='javascript:clickOnNode(\"" + this.getID() + "\")'>";
  else
    auxEv = "<a>";

  nodeName = this.nodeImageSrc();

  if (this.level > 0) {
    if (this.isLastNode)
      leftSide += "<td valign=top>" + auxEv + "<img name='nodeIcon" + this.getID() + "' id='nodeIcon" +
                  this.getID() + "' src='" + nodeName + "' width=16 height=22 border=0></a></td>";
    else
      leftSide += "<td valign=top background='" + PATH_ICONS + "Explorer_Line_Vertical.png'>" + auxEv +
                  "<img name='nodeIcon" + this.getID() + "' id='nodeIcon" + this.getID() + "' src='" +
                  nodeName + "' width=16 height=22 border=0></a></td>";
  }

  this.isRendered = 1;

  if (browserVersion == 2) {
    if (!doc.yPos)
      doc.yPos = 20;
  }

  docW = this.blockStartHTML("folder");

  docW = docW + "<tr>" + leftSide + "<td valign=top>";
  if (USEICONS) {
    docW = docW + this.linkHTML(false);
    docW = docW + "<img id='folderIcon" + this.getID() + "' name='folderIcon" + this.getID() + "' src='" +
           this.iconImageSrc() + "' border=0></a>";
  } else {
    if (this.prependHTML == "")
      docW = docW + "<img src='" + PATH_ICONS + "Explorer_Temp_Empty.png' height=2 width=2>";
  }
  if (WRAPTEXT)
    docW = docW + "</td>" + this.prependHTML + "<td valign=middle width=100%>";
  else
    docW = docW + "</td>" + this.prependHTML + "<td valign=middle nowrap width=100%>";
  if (USETEXTLINKS) {
    docW = docW + this.linkHTML(true);
    docW = docW + this.desc + "</a>";
  } else {
    docW = docW + this.desc;
  }
  docW = docW + "</td></tr>";

  docW = docW + this.blockEndHTML();

  placeBlock(this, insertAtObj, docW);

  if (browserVersion == 2) {
    this.navObj = doc.layers["folder" + this.getID()];
    if (USEICONS)
      this.iconImg = this.navObj.document.images["folderIcon" + this.getID()];
    this.nodeImg = this.navObj.document.images["nodeIcon" + this.getID()];
    doc.yPos = doc.yPos + this.navObj.clip.height;
  } else if (browserVersion != 0) {
    this.navObj = getElById("folder" + this.getID());
    if (USEICONS)
      this.iconImg = getElById("folderIcon" + this.getID());
    this.nodeImg = getElById("nodeIcon" + this.getID());
  }
}

// Where a drawn block goes: after the given element, at the end of the
// "domRoot" div when drawing is deferred, else into the page being parsed.
function placeBlock(node, insertAtObj, docW)
{
  if (insertAtObj == null) {
    if (supportsDeferral) {
      doc.write("<div id=domRoot></div>");
      insertAtObj = getElById("domRoot");
      insertAtObj.insertAdjacentHTML("beforeEnd", docW);
    } else {
      doc.write(docW);
    }
  } else {
    insertAtObj.insertAdjacentHTML("afterEnd", docW);
  }
}

function setStateFolder(isOpen)
{
  var subEntries;
  var totalHeight;
  var fIt = 0;
  var i = 0;
  var currentOpen;

  if (isOpen == this.isOpen)
    return;

  if (browserVersion == 2) {
    totalHeight = 0;
    for (i = 0; i < this.nChildren; i++)
      totalHeight = totalHeight + this.children[i].navObj.clip.height;
    subEntries = this.subEntries();
    if (this.isOpen)
      totalHeight = 0 - totalHeight;
    for (fIt = this.id + subEntries + 1; fIt < nEntries; fIt++)
      indexOfEntries[fIt].navObj.moveBy(0, totalHeight);
  }
  this.isOpen = isOpen;

  if (this.getID() != foldersTree.getID() && PRESERVESTATE && !this.isOpen) {
    currentOpen = GetCookie("clickedFolder");
    if (currentOpen != null) {
      currentOpen = currentOpen.replace(this.getID() + cookieCutter, "");
      SetCookie("clickedFolder", currentOpen);
    }
  }

  if (!this.isOpen && this.isLastOpenedfolder) {
    lastOpenedFolder = null;
    this.isLastOpenedfolder = false;
  }
  propagateChangesInState(this);
}

function propagateChangesInState(folder)
{
  var i = 0;

  if (folder.nChildren > 0 && folder.level > 0 && folder.nodeImg)
    folder.nodeImg.src = folder.nodeImageSrc();

  if (USEICONS && folder.iconImg)
    folder.iconImg.src = folder.iconImageSrc();

  for (i = folder.nChildren - 1; i >= 0; i--) {
    if (folder.isOpen)
      folder.children[i].folderMstr(folder.navObj);
    else
      folder.children[i].esconde();
  }
}

function escondeFolder()
{
  this.escondeBlock();
  this.setState(false);
}

function linkFolderHTML(isTextLink)
{
  var docW = "";

  if (this.hreference) {
    if (USEFRAMES)
      docW = docW + "<a href='" + this.hreference + "' target=\"FRAME_PROCESS\" ";
    else
      docW = docW + "<a href='" + this.hreference + "' target=\"_top\" ";

    if (isTextLink)
      docW = docW + "id=\"itemTextLink" + this.getID() + "\" ";

    if (browserVersion > 0)
      docW = docW + "onClick='javascript:clickOnFolder(\"" + this.getID() + "\")'";

    docW = docW + ">";
  } else {
    docW = docW + "<a>";
  }

  return docW;
}

function addChild(childNode)
{
  this.children[this.nChildren] = childNode;
  childNode.parentObj = this;
  this.nChildren++;
  return childNode;
}

function addChildren(listOfChildren)
{
  var i;
  this.children = listOfChildren;
  this.nChildren = listOfChildren.length;
  for (i = 0; i < this.nChildren; i++) {
    if (this.children[i] != null && typeof this.children[i] == "object")
      this.children[i].parentObj = this;
  }
}

function folderSubEntries()
{
  var i = 0;
  var se = this.nChildren;

  for (i = 0; i < this.nChildren; i++) {
    if (this.children[i].children)
      se = se + this.children[i].subEntries();
  }

  return se;
}

function nodeImageSrc()
{
  var srcStr = "";

  if (this.isLastNode) {
    if (this.nChildren == 0)
      srcStr = PATH_ICONS + "Explorer_Line_Edge2.png";
    else if (this.isOpen)
      srcStr = PATH_ICONS + "Explorer_Node_Minus2.png";
    else
      srcStr = PATH_ICONS + "Explorer_Node_Plus2.png";
  } else {
    if (this.nChildren == 0)
      srcStr = PATH_ICONS + "Explorer_Line_Edge1.png";
    else if (this.isOpen)
      srcStr = PATH_ICONS + "Explorer_Node_Minus1.png";
    else
      srcStr = PATH_ICONS + "Explorer_Node_Plus1.png";
  }
  return srcStr;
}

function iconImageSrc()
{
  if (this.isOpen)
    return this.iconSrc;
  else
    return this.iconSrcClosed;
}

//------------------------------------------------------------------------------
// Documents
//------------------------------------------------------------------------------

function Item(itemDescription)
{
  this.desc = itemDescription;
  this.level = 0;
  this.isLastNode = false;
  this.leftSideCoded = "";
  this.parentObj = null;
  this.maySelect = true;
  this.link = "";
  this.target = "";
  this.id = -1;
  this.navObj = 0;
  this.iconImg = 0;
  this.iconSrc = PATH_ICONS + "Explorer_Temp_Dummy.png";
  this.isRendered = 0;
  this.nChildren = 0;
  this.prependHTML = "";

  this.initialize = initializeItem;
  this.createIndex = createEntryIndex;
  this.forceOpeningOfAncestorFolders = forceOpeningOfAncestorFolders;
  this.escondeBlock = escondeBlock;
  this.esconde = escondeBlock;
  this.folderMstr = folderMstr;
  this.renderOb = drawItem;
  this.totalHeight = totalHeight;
  this.blockStartHTML = blockStartHTML;
  this.blockEndHTML = blockEndHTML;
  this.getID = getID;
}

function initializeItem(level, lastNode, leftSide)
{
  this.createIndex();
  this.level = level;
  this.leftSideCoded = leftSide;
  this.isLastNode = lastNode;
}

// A text inside a single-quoted script string inside a double-quoted
// attribute.
function scriptArgument(text)
{
  return String(text).replace(/\\/g, "\\\\").replace(/'/g, "\\'").replace(/"/g, "&quot;")
                     .replace(/</g, "&lt;").replace(/\n/g, "\\n").replace(/\r/g, "\\r");
}

function attributeValue(text)
{
  return String(text).replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/'/g, "&#39;")
                     .replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

function drawItem(insertAtObj)
{
  var leftSide = leftSideHTML(this.leftSideCoded);
  var docW = "";
  var fullLink = "href=\"" + attributeValue(this.link) + "\" target=\"" + attributeValue(this.target) +
                 "\" onClick=\"clickOnLink('" + scriptArgument(this.getID()) + "', '" +
                 scriptArgument(this.link) + "', '" + scriptArgument(this.target) + "');return false;\"";

  this.isRendered = 1;

  if (this.level > 0) {
    if (this.isLastNode)
      leftSide = leftSide + "<td valign=top><img src='" + PATH_ICONS + "Explorer_Line_Edge2.png' width=16 height=22></td>";
    else
      leftSide = leftSide + "<td valign=top background='" + PATH_ICONS + "Explorer_Line_Vertical.png'><img src='" +
                 PATH_ICONS + "Explorer_Line_Edge1.png' width=16 height=22></td>";
  }

  docW = docW + this.blockStartHTML("item");

  docW = docW + "<tr>" + leftSide + "<td valign=top>";
  if (USEICONS)
    docW = docW + "<a " + fullLink + " id=\"itemIconLink" + this.getID() + "\"><img id='itemIcon" + this.getID() +
           "' src='" + this.iconSrc + "' border=0></a>";
  else if (this.prependHTML == "")
    docW = docW + "<img src='" + PATH_ICONS + "Explorer_Temp_Empty.png' height=2 width=3>";

  if (WRAPTEXT)
    docW = docW + "</td>" + this.prependHTML + "<td valign=middle width=100%>";
  else
    docW = docW + "</td>" + this.prependHTML + "<td valign=middle nowrap width=100%>";

  if (USETEXTLINKS)
    docW = docW + "<a " + fullLink + " id=\"itemTextLink" + this.getID() + "\">" + this.desc + "</a>";
  else
    docW = docW + this.desc;

  docW = docW + "</td></tr>";

  docW = docW + this.blockEndHTML();

  placeBlock(this, insertAtObj, docW);

  if (browserVersion == 2) {
    this.navObj = doc.layers["item" + this.getID()];
    if (USEICONS)
      this.iconImg = this.navObj.document.images["itemIcon" + this.getID()];
    doc.yPos = doc.yPos + this.navObj.clip.height;
  } else if (browserVersion != 0) {
    this.navObj = getElById("item" + this.getID());
    if (USEICONS)
      this.iconImg = getElById("itemIcon" + this.getID());
  }
}

// A two-element list of description and link becomes a document.
function finalizeCreationOfItem(itemArray)
{
  var newItem = new Item(itemArray[0]);
  setItemLink(newItem, GLOBALTARGET, itemArray[1]);
  newItem.id = itemArray.id;
  newItem.level = itemArray.level;
  newItem.isLastNode = itemArray.isLastNode;
  newItem.leftSideCoded = itemArray.leftSideCoded;
  newItem.parentObj = itemArray.parentObj;
  if (typeof itemArray.maySelect != "undefined")
    newItem.maySelect = itemArray.maySelect;
  if (typeof itemArray.xID != "undefined")
    newItem.xID = itemArray.xID;
  return newItem;
}

function finalizeCreationOfChildDocs(folderObj)
{
  var i;
  var child;
  for (i = 0; i < folderObj.nChildren; i++) {
    child = folderObj.children[i];
    if (child != null && typeof child[0] != "undefined") {
      folderObj.children[i] = finalizeCreationOfItem(child);
      if (child.id >= 0)
        indexOfEntries[child.id] = folderObj.children[i];
    }
  }
}

//------------------------------------------------------------------------------
// Both kinds of node
//------------------------------------------------------------------------------

function escondeBlock()
{
  if (!this.isRendered || !this.navObj)
    return;
  if (browserVersion == 1 || browserVersion == 3) {
    if (this.navObj.style.display == "none")
      return;
    this.navObj.style.display = "none";
  } else {
    if (this.navObj.visibility == "hidden")
      return;
    this.navObj.visibility = "hidden";
  }
}

function folderMstr(domObj)
{
  if (!this.isRendered) {
    this.renderOb(domObj);
  } else {
    if (browserVersion == 1 || browserVersion == 3)
      this.navObj.style.display = "block";
    else
      this.navObj.visibility = "show";
  }
}

function blockStartHTML(idprefix)
{
  var idParam = "id='" + idprefix + this.getID() + "'";
  var docW = "";

  if (browserVersion == 2)
    docW = "<layer " + idParam + " top=" + doc.yPos + " visibility=show>";
  else if (browserVersion != 0)
    docW = "<div " + idParam + " style='display:block;'>";

  docW = docW + "<table border=0 cellspacing=0 cellpadding=0 width=100% >";

  return docW;
}

function blockEndHTML()
{
  var docW = "";

  docW = "</table>";

  if (browserVersion == 2)
    docW = docW + "</layer>";
  else if (browserVersion != 0)
    docW = docW + "</div>";

  return docW;
}

function createEntryIndex()
{
  this.id = nEntries;
  indexOfEntries[nEntries] = this;
  nEntries++;
}

function totalHeight()
{
  var h = this.navObj.clip.height;
  var i = 0;

  if (this.isOpen)
    for (i = 0; i < this.nChildren; i++)
      h = h + this.children[i].totalHeight();

  return h;
}

function leftSideHTML(leftSideCoded)
{
  var i;
  var retStr = "";

  for (i = 0; i < leftSideCoded.length; i++) {
    if (leftSideCoded.charAt(i) == "1")
      retStr = retStr + "<td valign=top background='" + PATH_ICONS + "Explorer_Line_Vertical.png'><img src='" +
               PATH_ICONS + "Explorer_Line_Vertical.png' width=16 height=22></td>";
    if (leftSideCoded.charAt(i) == "0")
      retStr = retStr + "<td valign=top><img src='" + PATH_ICONS + "Explorer_Temp_Empty.png' width=16 height=22></td>";
  }
  return retStr;
}

function getID()
{
  if (typeof this.xID != "undefined")
    return this.xID;
  else
    return this.id;
}

function forceOpeningOfAncestorFolders()
{
  if (this.parentObj == null || this.parentObj.isOpen)
    return;
  else {
    this.parentObj.forceOpeningOfAncestorFolders();
    clickOnNodeObj(this.parentObj);
  }
}

//------------------------------------------------------------------------------
// Events
//------------------------------------------------------------------------------

function clickOnFolder(folderId)
{
  var clicked = findObj(folderId);

  if (clicked == null) {
    alert("System was not able to find the node object corresponding to ID=" + folderId +
          ". If the configuration file sets a.xID values, it must set them for ALL nodes, including the foldersTree root.");
    return;
  }

  if (!clicked.isOpen)
    clickOnNodeObj(clicked);

  if (lastOpenedFolder != null && lastOpenedFolder != String(folderId))
    clickOnNode(lastOpenedFolder);

  if (clicked.nChildren == 0) {
    lastOpenedFolder = String(folderId);
    clicked.isLastOpenedfolder = true;
  }

  if (isLinked(clicked.hreference))
    highlightObjLink(clicked);
}

function clickOnNode(folderId)
{
  var clickedFolder = findObj(folderId);

  if (clickedFolder == null) {
    alert("System was not able to find the node object corresponding to ID=" + folderId +
          ". If the configuration file sets a.xID, it must set foldersTree.xID as well.");
    return;
  }

  clickOnNodeObj(clickedFolder);
}

function clickOnNodeObj(folderObj)
{
  var state = 0;
  var currentOpen;

  state = folderObj.isOpen;
  folderObj.setState(!state);

  if (folderObj.id != foldersTree.id && PRESERVESTATE) {
    currentOpen = GetCookie("clickedFolder");
    if (currentOpen == null)
      currentOpen = "";

    if (!folderObj.isOpen) {
      currentOpen = currentOpen.replace(folderObj.getID() + cookieCutter, "");
      SetCookie("clickedFolder", currentOpen);
    } else {
      SetCookie("clickedFolder", currentOpen + folderObj.getID() + cookieCutter);
    }
  }
}

function clickOnLink(clickedId, target, windowName)
{
  highlightObjLink(findObj(clickedId));
  if (isLinked(target))
    window.open(target, windowName);
}

function isLinked(hrefText)
{
  var result = true;
  result = (result && hrefText != null);
  result = (result && hrefText != "");
  result = (result && String(hrefText).indexOf("undefined") < 0);
  result = (result && String(hrefText).indexOf("parent.op") < 0);
  return result;
}

function highlightObjLink(nodeObj)
{
  var clickedDOMObj;
  var prevClickedDOMObj;

  if (!HIGHLIGHT || nodeObj == null || nodeObj.maySelect == false)
    return;

  if (browserVersion == 1 || browserVersion == 3) {
    clickedDOMObj = getElById("itemTextLink" + nodeObj.getID());
    if (clickedDOMObj != null) {
      if (lastClicked != null) {
        prevClickedDOMObj = getElById("itemTextLink" + lastClicked.getID());
        if (prevClickedDOMObj != null) {
          prevClickedDOMObj.style.color = lastClickedColor;
          prevClickedDOMObj.style.backgroundColor = lastClickedBgColor;
        }
      }

      lastClickedColor = clickedDOMObj.style.color;
      lastClickedBgColor = clickedDOMObj.style.backgroundColor;
      clickedDOMObj.style.color = HIGHLIGHT_COLOR;
      clickedDOMObj.style.backgroundColor = HIGHLIGHT_BG;
    }
  }
  lastClicked = nodeObj;
  if (PRESERVESTATE)
    SetCookie("highlightedTreeviewLink", nodeObj.getID());
}

//------------------------------------------------------------------------------
// What the tree data file calls
//------------------------------------------------------------------------------

function GetFolder(description, hreference)
{
  return new Folder(description, hreference);
}

function AddGroup(parentFolder, childFolder, hasChild)
{
  parentFolder.addChild(childFolder);
  if (hasChild)
    childFolder.iconSrc = PATH_ICONS + "Group_Open.png";
  else
    childFolder.iconSrc = PATH_ICONS + "Group_Close.png";
  childFolder.iconSrcClosed = PATH_ICONS + "Group_Close.png";
  return childFolder;
}

function AddModel(pModelType, parentFolder, childFolder, hasChild)
{
  parentFolder.addChild(childFolder);
  if (hasChild)
    childFolder.iconSrc = PATH_ICONS + "Model_" + pModelType + "_Open.png";
  else
    childFolder.iconSrc = PATH_ICONS + "Model_" + pModelType + "_Close.png";
  childFolder.iconSrcClosed = PATH_ICONS + "Model_" + pModelType + "_Close.png";
  return childFolder;
}

function AddFolder(parentFolder, childFolder)
{
  return parentFolder.addChild(childFolder);
}

function AddDocument(parentFolder, document)
{
  return parentFolder.addChild(document);
}

function GetLink(optionFlags, description, linkData)
{
  var newItem;
  if (typeof optionFlags == "number" && optionFlags >= 0) {
    alert("Change your System configuration file to use the new style of target argument in GetLink");
    return;
  }
  newItem = new Item(description);
  setItemLink(newItem, optionFlags, linkData);
  return newItem;
}

function setItemLink(item, optionFlags, linkData)
{
  var targetFlag = "";
  var target = "";
  var protocolFlag = "";
  var protocol = "";

  optionFlags = String(optionFlags);
  targetFlag = optionFlags.charAt(0);
  if (targetFlag == "B")
    target = "_blank";
  if (targetFlag == "P")
    target = "_parent";
  if (targetFlag == "R")
    target = "FRAME_PROCESS";
  if (targetFlag == "S")
    target = "_self";
  if (targetFlag == "T")
    target = "_top";

  if (optionFlags.length > 1) {
    protocolFlag = optionFlags.charAt(1);
    if (protocolFlag == "h")
      protocol = "http://";
    if (protocolFlag == "s")
      protocol = "https://";
    if (protocolFlag == "f")
      protocol = "ftp://";
    if (protocolFlag == "m")
      protocol = "mailto:";
  }

  item.link = protocol + linkData;
  item.target = target;
}

//------------------------------------------------------------------------------
// Start-up and lookups
//------------------------------------------------------------------------------

function preLoadIcons()
{
  var names = ["Explorer_Line_Vertical.png", "Explorer_Node_Minus2.png", "Explorer_Node_Minus1.png",
               "Explorer_Node_Plus2.png", "Explorer_Node_Plus1.png", "Explorer_Temp_Empty.png",
               "Explorer_Line_Edge2.png", "Explorer_Line_Edge1.png", "Project_Close.png",
               "Project_Open.png", "Explorer_Temp_Dummy.png"];
  var i;
  for (i = 0; i < names.length; i++) {
    preloadedIcons[i] = new Image();
    preloadedIcons[i].src = PATH_ICONS + names[i];
  }
}

function findObj(id)
{
  var i = 0;
  var n;

  if (typeof foldersTree.xID != "undefined") {
    for (i = 0; i < nEntries && indexOfEntries[i].xID != id; i++)
      ;
    id = i;
  }

  n = parseInt(id, 10);
  if (isNaN(n) || n < 0 || n >= nEntries)
    return null;
  return indexOfEntries[n];
}

function getElById(idVal)
{
  if (document.getElementById != null)
    return document.getElementById(idVal);
  if (document.all != null)
    return document.all[idVal];

  alert("Problem getting element by id");
  return null;
}

function renderAllTree(nodeObj, parent)
{
  var i = 0;
  nodeObj.renderOb(parent);
  if (supportsDeferral)
    for (i = nodeObj.nChildren - 1; i >= 0; i--)
      renderAllTree(nodeObj.children[i], nodeObj.navObj);
  else
    for (i = 0; i < nodeObj.nChildren; i++)
      renderAllTree(nodeObj.children[i], null);
}

function hideWholeTree(nodeObj, hideThisOne, nodeObjMove)
{
  var heightContained = 0;
  var childrenMove = nodeObjMove;
  var heightContainedInChild;
  var i;

  if (!nodeObj.isRendered)
    return 0;
  if (hideThisOne)
    nodeObj.escondeBlock();

  if (browserVersion == 2)
    nodeObj.navObj.moveBy(0, 0 - nodeObjMove);

  for (i = 0; i < nodeObj.nChildren; i++) {
    heightContainedInChild = hideWholeTree(nodeObj.children[i], true, childrenMove);
    if (browserVersion == 2) {
      heightContained = heightContained + heightContainedInChild + nodeObj.children[i].navObj.clip.height;
      childrenMove = childrenMove + heightContainedInChild;
    }
  }

  return heightContained;
}

function setInitialLayout()
{
  if (browserVersion > 0 && !STARTALLOPEN)
    clickOnNodeObj(foldersTree);

  if (PRESERVESTATE)
    PersistentFolderOpening();
}

//------------------------------------------------------------------------------
// Cookies (used only when PRESERVESTATE is set)
//------------------------------------------------------------------------------

function PersistentFolderOpening()
{
  var stateInCookie;
  var fldStr = "";
  var fldArr;
  var fldPos = 0;
  var fldObj;

  stateInCookie = GetCookie("clickedFolder");
  SetCookie("clickedFolder", "");

  if (stateInCookie != null) {
    fldArr = stateInCookie.split(cookieCutter);
    for (fldPos = 0; fldPos < fldArr.length; fldPos++) {
      fldStr = fldArr[fldPos];
      if (fldStr != "") {
        fldObj = findObj(fldStr);
        if (fldObj != null) {
          if (fldObj.setState) {
            fldObj.forceOpeningOfAncestorFolders();
            clickOnNodeObj(fldObj);
          } else {
            alert("Internal id is not pointing to a folder anymore.\nConsider giving an ID to the tree and external IDs to the individual nodes.");
          }
        }
      }
    }
  }
}

function storeAllNodesInClickCookie(treeNodeObj)
{
  var currentOpen;
  var i = 0;

  if (typeof treeNodeObj.setState != "undefined") {
    currentOpen = GetCookie("clickedFolder");
    if (currentOpen == null)
      currentOpen = "";

    if (treeNodeObj.getID() != foldersTree.getID())
      SetCookie("clickedFolder", currentOpen + treeNodeObj.getID() + cookieCutter);

    for (i = 0; i < treeNodeObj.nChildren; i++)
      storeAllNodesInClickCookie(treeNodeObj.children[i]);
  }
}

function CookieBranding(name)
{
  if (typeof foldersTree.treeID != "undefined")
    return name + foldersTree.treeID;
  else
    return name;
}

function GetCookie(name)
{
  var arg;
  var alen;
  var clen;
  var i = 0;
  var j;

  name = CookieBranding(name);
  arg = name + "=";
  alen = arg.length;
  clen = document.cookie.length;

  while (i < clen) {
    j = i + alen;
    if (document.cookie.substring(i, j) == arg)
      return getCookieVal(j);
    i = document.cookie.indexOf(" ", i) + 1;
    if (i == 0)
      break;
  }
  return null;
}

function getCookieVal(offset)
{
  var endstr = document.cookie.indexOf(";", offset);
  if (endstr == -1)
    endstr = document.cookie.length;
  return unescape(document.cookie.substring(offset, endstr));
}

function SetCookie(name, value)
{
  var argv = arguments;
  var argc = arguments.length;
  var expires = (argc > 2) ? argv[2] : null;
  var path = "/";
  var domain = (argc > 4) ? argv[4] : null;
  var secure = (argc > 5) ? argv[5] : false;

  name = CookieBranding(name);
  document.cookie = name + "=" + escape(value) +
    ((expires == null) ? "" : ("; expires=" + expires.toGMTString())) +
    "; path=" + path +
    ((domain == null) ? "" : ("; domain=" + domain)) +
    ((secure == true) ? "; secure" : "");
}

function ExpireCookie(name)
{
  var exp = new Date();
  var cval;
  exp.setTime(exp.getTime() - 1);
  cval = GetCookie(name);
  SetCookie(name, cval, exp);
}

//------------------------------------------------------------------------------
// Settings and state
//------------------------------------------------------------------------------

var USETEXTLINKS    = 0;
var STARTALLOPEN    = 0;
var USEFRAMES       = 1;
var USEICONS        = 1;
var WRAPTEXT        = 0;
var PERSERVESTATE   = 0;
var PRESERVESTATE   = 0;
var PATH_ICONS      = "";
var HIGHLIGHT       = 0;
var HIGHLIGHT_COLOR = "white";
var HIGHLIGHT_BG    = %HIGHLIGHT_BG%;
var BUILDALL        = 0;
var GLOBALTARGET    = "R";

var lastClicked = null;
var lastClickedColor;
var lastClickedBgColor;
var indexOfEntries = new Array;
var nEntries = 0;
var browserVersion = 0;
var lastOpenedFolder = null;
var doc = document;
var supportsDeferral = false;
var cookieCutter = "^";
var preloadedIcons = new Array;
var foldersTree;
doc.yPos = 0;

// Browsers whose elements lack insertAdjacentElement get it here.
if (typeof HTMLElement != "undefined" && typeof HTMLElement.prototype != "undefined" &&
    !HTMLElement.prototype.insertAdjacentElement) {
  HTMLElement.prototype.insertAdjacentElement = function (where, parsedNode) {
    switch (where) {
      case "beforeBegin":
        this.parentNode.insertBefore(parsedNode, this);
        break;
      case "afterBegin":
        this.insertBefore(parsedNode, this.firstChild);
        break;
      case "beforeEnd":
        this.appendChild(parsedNode);
        break;
      case "afterEnd":
        if (this.nextSibling)
          this.parentNode.insertBefore(parsedNode, this.nextSibling);
        else
          this.parentNode.appendChild(parsedNode);
        break;
    }
  };

  HTMLElement.prototype.insertAdjacentHTML = function (where, htmlStr) {
    var r = this.ownerDocument.createRange();
    var parsedHTML;
    r.setStartBefore(this);
    parsedHTML = r.createContextualFragment(htmlStr);
    this.insertAdjacentElement(where, parsedHTML);
  };
}

//------------------------------------------------------------------------------
// Start-up
//------------------------------------------------------------------------------

function initializeDocument()
{
  var nodeObj;
  var highlighted;

  preLoadIcons();

  switch (navigator.family) {
    case "ie4":
      browserVersion = 1;
      break;
    case "opera":
      browserVersion = (navigator.version > 6 ? 1 : 0);
      break;
    case "nn4":
      browserVersion = 2;
      break;
    case "gecko":
      browserVersion = 3;
      break;
    case "safari":
      browserVersion = 1;
      break;
    default:
      browserVersion = 0;
      break;
  }

  if (PERSERVESTATE)
    PRESERVESTATE = 1;

  supportsDeferral = ((navigator.family == "ie4" && navigator.version >= 5 && navigator.OS != "mac") ||
                      browserVersion == 3);
  supportsDeferral = supportsDeferral && !BUILDALL;
  if (!USEFRAMES && browserVersion == 2)
    browserVersion = 0;

  if (PRESERVESTATE && GetCookie("clickedFolder") != null)
    STARTALLOPEN = 0;

  foldersTree.initialize(0, true, "");
  if (supportsDeferral && !STARTALLOPEN) {
    foldersTree.renderOb(null);
  } else {
    renderAllTree(foldersTree, null);

    if (PRESERVESTATE && STARTALLOPEN)
      storeAllNodesInClickCookie(foldersTree);

    if (browserVersion == 2)
      doc.write("<layer top=" + indexOfEntries[nEntries - 1].navObj.top + ">&nbsp;</layer>");

    if (browserVersion != 0 && !STARTALLOPEN)
      hideWholeTree(foldersTree, false, 0);
  }

  setInitialLayout();

  if (PRESERVESTATE) {
    highlighted = GetCookie("highlightedTreeviewLink");
    if (highlighted != null && highlighted != "") {
      nodeObj = findObj(highlighted);
      if (nodeObj != null) {
        nodeObj.forceOpeningOfAncestorFolders();
        highlightObjLink(nodeObj);
      } else {
        SetCookie("highlightedTreeviewLink", "");
      }
    }
  }
}

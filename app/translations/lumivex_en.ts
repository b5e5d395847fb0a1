<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>lumivex</name>
    <message>
        <source><byte value="xd"/>
可能是文件名有误，或者是有正在使用的同名文件</source>
        <translation><byte value="xd"/>
perhaps the file name is not valid, or a file of that name is in use</translation>
    </message>
    <message>
        <source> 字节</source>
        <translation> bytes</translation>
    </message>
    <message>
        <source>%1 不是 JPEG 的文件名：这张图片嵌入的内容在它的 JPEG 数据里，文件会原样复制过去，但其他程序一旦按这个扩展名把它转换或重新压缩，其中嵌入的内容就会丢失。
建议保存为 .jpg。仍然使用这个文件名保存吗？</source>
        <translation>%1 is not a JPEG file name. What this picture hides is in its JPEG data: the file is copied unchanged, but a program that converts or recompresses it to match the name loses what it hides.
A .jpg name is safer. Save under this name anyway?</translation>
    </message>
    <message>
        <source>%1 个项目处理失败：</source>
        <translation>%1 items failed:</translation>
    </message>
    <message>
        <source>%1 会显示窗口，只能在单独的进程中运行</source>
        <translation>%1 shows windows and runs only as its own process</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>%1 file</translation>
    </message>
    <message>
        <source>%1 文件，%2（%3）</source>
        <translation>%1 file, %2 (%3)</translation>
    </message>
    <message>
        <source>%1 是有损压缩格式(jpg/jpeg)的文件名：图片一旦被按这种格式重新压缩，其中嵌入的内容就会丢失。
建议保存为 PNG。仍然使用这个文件名保存吗？</source>
        <translation>%1 is the name of a lossy format (jpg/jpeg): once the picture is recompressed in that format, what it hides is lost.
A .png name is safer. Save under this name anyway?</translation>
    </message>
    <message>
        <source>%1字</source>
        <translation>%1 characters</translation>
    </message>
    <message>
        <source>%1的大小:%2 大于本张图片最大可容纳空间:%3</source>
        <translation>%1 is %2, more than this picture can hold: %3</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>(未检测到图片中有嵌入文件或文本)</source>
        <translation>(No hidden file or text found)</translation>
    </message>
    <message>
        <source>*.png (*.png);;*.bmp (*.bmp);;*.gif (*.gif);;*.jpg (*.jpg);;*.jpeg (*.jpeg);;所有文件 (*.*)</source>
        <translation>*.png (*.png);;*.bmp (*.bmp);;*.gif (*.gif);;*.jpg (*.jpg);;*.jpeg (*.jpeg);;All files (*.*)</translation>
    </message>
    <message>
        <source>--depth 的值须为 1 到 8 的数字</source>
        <translation>--depth takes a number from 1 to 8</translation>
    </message>
    <message>
        <source>Beta · 把文件、文本和水印藏进图片</source>
        <translation>Beta · Hides files, texts and watermarks in pictures</translation>
    </message>
    <message>
        <source>B（蓝色通道）</source>
        <translation>B (blue channel)</translation>
    </message>
    <message>
        <source>G（绿色通道）</source>
        <translation>G (green channel)</translation>
    </message>
    <message>
        <source>JPEG (*.jpg *.jpeg);;所有文件 (*)</source>
        <translation>JPEG (*.jpg *.jpeg);;All files (*)</translation>
    </message>
    <message>
        <source>JPEG 系数的卡方检验和直方图都像普通照片</source>
        <translation>JPEG coefficients: the chi-square attack and the histogram find an ordinary photo</translation>
    </message>
    <message>
        <source>JPEG 系数的卡方检验：从开头起 %1% 的系数成对地被拉平了，像是最低位被替换</source>
        <translation>JPEG coefficients: pairs of values evened out over the first %1% of them, as lowest-bit replacement leaves them (chi-square attack)</translation>
    </message>
    <message>
        <source>JPEG 系数的直方图不对称，不像编码器的输出</source>
        <translation>the JPEG coefficient histogram is lopsided in a way no encoder leaves</translation>
    </message>
    <message>
        <source>Lumivex 岚纹</source>
        <translation>Lumivex</translation>
    </message>
    <message>
        <source>Lumivex 岚纹 Beta</source>
        <translation>Lumivex Beta</translation>
    </message>
    <message>
        <source>PNG (*.png);;所有文件 (*)</source>
        <translation>PNG (*.png);;All files (*)</translation>
    </message>
    <message>
        <source>RGB（混合通道）</source>
        <translation>RGB (all channels)</translation>
    </message>
    <message>
        <source>R（红色通道）</source>
        <translation>R (red channel)</translation>
    </message>
    <message>
        <source>[--json] [--extract-to 文件夹] 图片...</source>
        <translation>[--json] [--extract-to FOLDER] PICTURE...</translation>
    </message>
    <message>
        <source>[不确定]</source>
        <translation>[unsure]</translation>
    </message>
    <message>
        <source>[加密文件]</source>
        <translation>[locked file]</translation>
    </message>
    <message>
        <source>[可疑]</source>
        <translation>[suspect]</translation>
    </message>
    <message>
        <source>[干净]</source>
        <translation>[clean]</translation>
    </message>
    <message>
        <source>[待检测]</source>
        <translation>[to detect]</translation>
    </message>
    <message>
        <source>[文件]</source>
        <translation>[file]</translation>
    </message>
    <message>
        <source>[文本]</source>
        <translation>[text]</translation>
    </message>
    <message>
        <source>[无]</source>
        <translation>[none]</translation>
    </message>
    <message>
        <source>[本程序]</source>
        <translation>[lumivex]</translation>
    </message>
    <message>
        <source>[检测中...]</source>
        <translation>[detecting...]</translation>
    </message>
    <message>
        <source>detect 图片... | write-text 模板 图片... [--jpeg] | write-file 文件 图片... [--jpeg] [--lock [--password-file 密码文件]] | watermark 水印 图片... | export-view 0|1|2|3 图片... | script 脚本文件</source>
        <translation>detect PICTURE... | write-text TEMPLATE PICTURE... [--jpeg] | write-file FILE PICTURE... [--jpeg] [--lock [--password-file F]] | watermark MARK PICTURE... | export-view 0|1|2|3 PICTURE... | script FILE</translation>
    </message>
    <message>
        <source>……另有 %1 个</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>不可写入</source>
        <translation>Does not fit</translation>
    </message>
    <message>
        <source>不可写入：</source>
        <translation>not writable: </translation>
    </message>
    <message>
        <source>不是 JPEG 图片：</source>
        <translation>not a JPEG picture: </translation>
    </message>
    <message>
        <source>不是 JPEG 图片：%1</source>
        <translation>not a JPEG picture: %1</translation>
    </message>
    <message>
        <source>不是 JPEG 格式</source>
        <translation>Not a JPEG name</translation>
    </message>
    <message>
        <source>不是 UTF-8 文本：</source>
        <translation>not UTF-8 text: </translation>
    </message>
    <message>
        <source>不是可读取的 JPEG 图片（%1）：%2</source>
        <translation>not a readable JPEG (%1): %2</translation>
    </message>
    <message>
        <source>不是可读取的图片，或者图片已损坏：%1</source>
        <translation>not a readable picture, or a damaged one: %1</translation>
    </message>
    <message>
        <source>不是文件夹：</source>
        <translation>not a folder: </translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>不是普通文件（管道或设备）：%1</source>
        <translation>not a regular file (a pipe or a device): %1</translation>
    </message>
    <message>
        <source>不确定</source>
        <translation>unsure</translation>
    </message>
    <message>
        <source>不能读取 GIF 图片：%1</source>
        <translation>GIF pictures cannot be read: %1</translation>
    </message>
    <message>
        <source>两次输入的密码不一致</source>
        <translation>the two passwords differ</translation>
    </message>
    <message>
        <source>两次输入的密码不一致，请重新输入</source>
        <translation>The two passwords differ: type them again</translation>
    </message>
    <message>
        <source>临时文件写入失败：</source>
        <translation>cannot write the scratch file: </translation>
    </message>
    <message>
        <source>临时文件创建失败：</source>
        <translation>cannot create the scratch file: </translation>
    </message>
    <message>
        <source>二维码边长 %1 px，超过本张图片 (%2 x %3) 可容纳的 %4 px</source>
        <translation>the QR symbol is %1 px a side, more than the %4 px this picture (%2 x %3) can hold</translation>
    </message>
    <message>
        <source>从剪贴板</source>
        <translation>From the clipboard</translation>
    </message>
    <message>
        <source>估计 %1% 的样本最低位被替换（WS %2，SPA %3，配对 %4）</source>
        <translation>an estimated %1% of the samples had their lowest bit replaced (WS %2, SPA %3, couples %4)</translation>
    </message>
    <message>
        <source>低位开头有本程序的文件标记，但没有找到完整的文件（图片可能被改动过）</source>
        <translation>this program's file mark starts the low bits, but no whole file was found (the picture may have been changed)</translation>
    </message>
    <message>
        <source>你可以通过这个工具在图片中嵌入文本、文件、隐藏水印这种嵌入是基于图像本身的而不是基于文件的所以即使截图或者转换格式(无损图像格式间的转换例如PNG、BMP、PSD、TIFF)嵌入信息依然存在<byte value="xd"/>
嵌入信息会使图片内容改变，但人眼无法察觉</source>
        <translation>Hide texts, files and watermarks in pictures. They live in the image, not its file, and survive screenshots and lossless conversions (PNG, BMP, PSD, TIFF).<byte value="xd"/>
Hiding changes the picture, but not so that the eye can tell.</translation>
    </message>
    <message>
        <source>你还可以检查:</source>
        <translation>See also:</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>保存其他程序藏的内容</source>
        <translation>Save what another program hid</translation>
    </message>
    <message>
        <source>保存内容</source>
        <translation>Save content</translation>
    </message>
    <message>
        <source>保存当前图像隐藏空间为图片：</source>
        <translation>Save the hidden space shown as a picture:</translation>
    </message>
    <message>
        <source>保存当前隐藏空间视图</source>
        <translation>Save the hidden space view shown</translation>
    </message>
    <message>
        <source>保存找到的文件</source>
        <translation>Save the found file</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>保持 JPEG</source>
        <translation>Keep JPEG:</translation>
    </message>
    <message>
        <source>信息图片 %1x%2 放不进 %3x%4 的载体：%5</source>
        <translation>info picture of %1x%2 does not fit the carrier of %3x%4: %5</translation>
    </message>
    <message>
        <source>信息图片缩到载体尺寸 %1x%2 后什么也不剩：%3</source>
        <translation>info picture shrinks to nothing at the carrier's size %1x%2: %3</translation>
    </message>
    <message>
        <source>修改后写入</source>
        <translation>Edit and hide</translation>
    </message>
    <message>
        <source>修改文本后重新写入</source>
        <translation>Edit the text and hide it again</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>关于 Lumivex</source>
        <translation>About Lumivex</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>其他程序藏的内容</source>
        <translation>What another program hid</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>再次输入密码：</source>
        <translation>Password again: </translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>写入JPEG照片时勾选“保持 JPEG”，内容写入它的DCT系数：写出的仍是同一张JPEG照片，大小几乎不变。照片被原样复制时嵌入的内容保留，任何重新压缩、缩放、裁剪或编辑都会使它丢失</source>
        <translation>With "Keep JPEG" ticked, the content goes into a JPEG photo's DCT coefficients: it stays the same JPEG at nearly the same size. Copies keep it; recompressing, resizing, cropping or editing loses it.</translation>
    </message>
    <message>
        <source>写入后仍是同一张 JPEG 照片，大小几乎不变。嵌入的内容在文件被原样复制时保留，重新压缩、缩放或编辑后丢失</source>
        <translation>The result is the same JPEG photo at nearly the same size. What it hides survives copies of the file as it is, and is lost when the photo is recompressed, resized or edited.</translation>
    </message>
    <message>
        <source>写入文件</source>
        <translation>Hide a file</translation>
    </message>
    <message>
        <source>写入文本</source>
        <translation>Hide a text</translation>
    </message>
    <message>
        <source>写入文本失败：</source>
        <translation>could not write the text: </translation>
    </message>
    <message>
        <source>写入最多</source>
        <translation>Up to</translation>
    </message>
    <message>
        <source>写入最大</source>
        <translation>Largest</translation>
    </message>
    <message>
        <source>写入最大 (深度:%1)</source>
        <translation>Largest at depth %1</translation>
    </message>
    <message>
        <source>写入水印</source>
        <translation>Add a watermark</translation>
    </message>
    <message>
        <source>写入水印失败：</source>
        <translation>cannot write the watermark: </translation>
    </message>
    <message>
        <source>写入隐藏水印</source>
        <translation>Add a hidden watermark</translation>
    </message>
    <message>
        <source>写出临时文件失败</source>
        <translation>cannot write the scratch file</translation>
    </message>
    <message>
        <source>写出临时文件失败：</source>
        <translation>cannot write the scratch file: </translation>
    </message>
    <message>
        <source>写出文件失败：</source>
        <translation>cannot write the file: </translation>
    </message>
    <message>
        <source>准确确认</source>
        <translation>Check fit</translation>
    </message>
    <message>
        <source>减小写入深度</source>
        <translation>Lower the write depth</translation>
    </message>
    <message>
        <source>几种估计的结果相差太大</source>
        <translation>the estimators disagree too much</translation>
    </message>
    <message>
        <source>分析</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>分析图片里其他程序可能隐藏的内容：最低位被替换的样本比例（逐通道）和判定（干净、可疑、不确定），简单工具常用的低位布局里能读出的文本和文件，以及本程序自己隐藏的内容；JPEG 只检验其系数。--json 输出 JSON 数组；--extract-to 把找到的文件和文本写入文件夹，从不替换已有文件。看不出 ±1 嵌入和很小的载荷</source>
        <translation>analyses pictures for what other programs may have hidden: the share of samples whose lowest bit was replaced (per channel) and a verdict (clean, suspect, unsure), the texts and files readable in the low-bit layouts simple tools use, and what this program hid itself; a JPEG's coefficients alone are checked. --json prints a JSON array; --extract-to writes the files and texts found into FOLDER, never replacing a file. Matching (+-1) embedding and very small payloads are not seen</translation>
    </message>
    <message>
        <source>分析：其他程序可能在图片低位藏了内容</source>
        <translation>Analysis: another program may have hidden something in the low bits</translation>
    </message>
    <message>
        <source>分析：其他程序可能在图片低位藏了内容，约占样本的 %1%</source>
        <translation>Analysis: another program may have hidden something in the low bits of about %1% of the samples</translation>
    </message>
    <message>
        <source>分析：图片低位里有能读出的内容，可能是其他程序藏的</source>
        <translation>Analysis: the low bits hold readable content, perhaps hidden by another program</translation>
    </message>
    <message>
        <source>分析：这张 JPEG 的系数像是被其他程序改写过，可能藏有内容</source>
        <translation>Analysis: this JPEG's coefficients look rewritten by another program and may hide something</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>列出全部命令；命令后的 --help 显示该命令的用法</source>
        <translation>lists the commands; --help after a command shows that command's usage</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>verdict</translation>
    </message>
    <message>
        <source>加密库无法启动或内存不足</source>
        <translation>the encryption library cannot start or is out of memory</translation>
    </message>
    <message>
        <source>加密文件的版本不受支持：</source>
        <translation>the locked file's version is not supported: </translation>
    </message>
    <message>
        <source>加密的文件不完整</source>
        <translation>the locked file is incomplete</translation>
    </message>
    <message>
        <source>加密的文件已损坏</source>
        <translation>the locked file is damaged</translation>
    </message>
    <message>
        <source>加密的文件（%1 字节）</source>
        <translation>locked file (%1 bytes)</translation>
    </message>
    <message>
        <source>双击查看大图</source>
        <translation>Double-click to enlarge</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>只有 8 位采样的 JPEG 图片能隐藏内容（不接受 12 位）：%1</source>
        <translation>only JPEG pictures of 8-bit samples can hide content (12-bit refused): %1</translation>
    </message>
    <message>
        <source>可以写入</source>
        <translation>Fits</translation>
    </message>
    <message>
        <source>可用变量：%次数%  %文件名%  %大小%  %后缀名%
%纯文件名%  %路径%  %时间%  %分辨率%
%次数% 为处理的顺序（第几张图片，脚本中为第几行），
%时间% 为当前时间</source>
        <translation>Variables: %次数% number  %文件名% file name  %大小% size
%后缀名% extension  %纯文件名% name without extension
%路径% folder  %时间% current time  %分辨率% resolution
%次数% counts the pictures as processed (in a script, the lines)</translation>
    </message>
    <message>
        <source>可疑</source>
        <translation>suspect</translation>
    </message>
    <message>
        <source>同时分析</source>
        <translation>Also analyse</translation>
    </message>
    <message>
        <source>命令：</source>
        <translation>commands:</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>PICTURE</translation>
    </message>
    <message>
        <source>图片 (文本 | --text-file 文件) [--jpeg]</source>
        <translation>PICTURE (TEXT | --text-file FILE) [--jpeg]</translation>
    </message>
    <message>
        <source>图片 0|1|2|3</source>
        <translation>PICTURE 0|1|2|3</translation>
    </message>
    <message>
        <source>图片 [--depth 深度 | --jpeg] [--lock]</source>
        <translation>PICTURE [--depth D | --jpeg] [--lock]</translation>
    </message>
    <message>
        <source>图片 [--extract-to 文件夹] [--password-file 密码文件]</source>
        <translation>PICTURE [--extract-to DIR] [--password-file F]</translation>
    </message>
    <message>
        <source>图片 文件 [--depth 深度 | --jpeg] [--lock [--password-file 密码文件]]</source>
        <translation>PICTURE FILE [--depth D | --jpeg] [--lock [--password-file F]]</translation>
    </message>
    <message>
        <source>图片 文件夹</source>
        <translation>PICTURE DIR</translation>
    </message>
    <message>
        <source>图片 水印 [--channels r,g,b]</source>
        <translation>PICTURE MARK [--channels r,g,b]</translation>
    </message>
    <message>
        <source>图片不存在：%1</source>
        <translation>picture not found: %1</translation>
    </message>
    <message>
        <source>图片以前是 JPEG，估计的波动更大</source>
        <translation>the picture was a JPEG before: its estimates scatter more</translation>
    </message>
    <message>
        <source>图片信息（按空格或回车查看隐藏的图片）</source>
        <translation>Picture details (Space or Enter shows the hidden plane)</translation>
    </message>
    <message>
        <source>图片大多是平坦的颜色，估计不可靠</source>
        <translation>mostly flat colour: no reliable estimate</translation>
    </message>
    <message>
        <source>图片太小，JPEG 系数里什么也藏不下：%1</source>
        <translation>picture too small to hide anything in its JPEG coefficients: %1</translation>
    </message>
    <message>
        <source>图片太小，无法写入水印：</source>
        <translation>the picture is too small for a watermark: </translation>
    </message>
    <message>
        <source>图片太小，样本不够估计</source>
        <translation>too few samples for an estimate</translation>
    </message>
    <message>
        <source>图片尺寸 %1x%2 超出范围（每边 1 到 %3 像素，总共不超过 %4 像素）：%5</source>
        <translation>picture size %1x%2 is outside 1x1 to %3 per side and %4 pixels: %5</translation>
    </message>
    <message>
        <source>图片尺寸超出范围（每边 1 到 %1 像素，总共不超过 %2 像素）：%3</source>
        <translation>picture size is outside 1x1 to %1 per side and %2 pixels: %3</translation>
    </message>
    <message>
        <source>图片已缩放为合适大小</source>
        <translation>the watermark was resized to fit the picture</translation>
    </message>
    <message>
        <source>图片已缩放为合适大小</source>
        <comment>a note on the page</comment>
        <translation>Resized to fit the picture</translation>
    </message>
    <message>
        <source>图片库出错：%1（位于 %2）</source>
        <translation>picture library error: %1 (in %2)</translation>
    </message>
    <message>
        <source>图片文件</source>
        <translation>picture</translation>
    </message>
    <message>
        <source>图片文件 (*.png *.bmp *.gif *.jpg *.jpeg);;*.png (*.png);;*.bmp (*.bmp);;*.gif (*.gif);;*.jpg (*.jpg);;*.jpeg (*.jpeg);;所有文件 (*)</source>
        <translation>Pictures (*.png *.bmp *.gif *.jpg *.jpeg);;*.png (*.png);;*.bmp (*.bmp);;*.gif (*.gif);;*.jpg (*.jpg);;*.jpeg (*.jpeg);;All files (*)</translation>
    </message>
    <message>
        <source>图片文件不完整：%1</source>
        <translation>picture file is truncated: %1</translation>
    </message>
    <message>
        <source>图片文件已损坏（JPEG 数据有误）：%1</source>
        <translation>picture file is damaged (corrupt JPEG data): %1</translation>
    </message>
    <message>
        <source>图片文件是空的：%1</source>
        <translation>picture file is empty: %1</translation>
    </message>
    <message>
        <source>图片有透明部分，写出的图片不再透明</source>
        <translation>The picture has transparent parts; the new picture will not be transparent</translation>
    </message>
    <message>
        <source>图片的 %1 布局里没有可读的内容：%2</source>
        <translation>nothing readable in the layout %1: %2</translation>
    </message>
    <message>
        <source>图片解码后的采样类型不对：%1</source>
        <translation>picture decodes to an unexpected sample type: %1</translation>
    </message>
    <message>
        <source>图片路径是文件夹：%1</source>
        <translation>picture path is a folder: %1</translation>
    </message>
    <message>
        <source>在Lumivex中打开</source>
        <translation>Open in Lumivex</translation>
    </message>
    <message>
        <source>增大写入深度</source>
        <translation>Raise the write depth</translation>
    </message>
    <message>
        <source>处理</source>
        <translation>Process</translation>
    </message>
    <message>
        <source>处理</source>
        <comment>the status column</comment>
        <translation>Status</translation>
    </message>
    <message>
        <source>处理中…</source>
        <translation>Working…</translation>
    </message>
    <message>
        <source>处理后的图片</source>
        <translation>New picture</translation>
    </message>
    <message>
        <source>处理后的图片在原图所在目录下：</source>
        <translation>The new picture is in the original's folder:</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>复制文本到剪贴板</source>
        <translation>Copy the text to the clipboard</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>太多样本处在最暗或最亮处，估计不可靠</source>
        <translation>too many samples at the ends of the range: no reliable estimate</translation>
    </message>
    <message>
        <source>失败：</source>
        <translation>failed: </translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>密码不是有效的 UTF-8 文本</source>
        <translation>the password is not valid UTF-8 text</translation>
    </message>
    <message>
        <source>密码不能为空</source>
        <translation>the password cannot be empty</translation>
    </message>
    <message>
        <source>密码太长：最多 %1 个 UTF-8 字节</source>
        <translation>the password is too long: at most %1 UTF-8 bytes</translation>
    </message>
    <message>
        <source>密码文件的第一行不能用作密码：</source>
        <translation>the first line of the password file cannot be a password: </translation>
    </message>
    <message>
        <source>密码错误，无法解开加密的文件</source>
        <translation>wrong password: the locked file cannot be opened</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password: </translation>
    </message>
    <message>
        <source>密钥推导的强度不在允许的范围内</source>
        <translation>the key derivation's cost is outside the allowed range</translation>
    </message>
    <message>
        <source>对多张图片执行同一操作（或执行脚本文件中的引擎命令行），每行输出一行：该行、制表符，然后是检测到的文本或写出的路径，或失败的原因；全部成功时状态 0，任何一行失败时状态 1；--jpeg 时 JPEG 图片保持 JPEG（写入其 DCT 系数），其他图片照常写入</source>
        <translation>runs one operation over many pictures (or the engine lines of a script file) and prints one line per row: the row, a tab, then the detection text or the path written, or why it failed; status 0 when every row succeeded, 1 when any failed; with --jpeg a JPEG stays a JPEG (written into its DCT coefficients) and the other pictures are written as without</translation>
    </message>
    <message>
        <source>导出图片隐藏空间图像</source>
        <translation>Export the hidden space</translation>
    </message>
    <message>
        <source>嵌入信息后的图片被转换成jpeg这种有损压缩格式将使嵌入内容丢失</source>
        <translation>Saving in a lossy format such as JPEG loses what a picture hides.</translation>
    </message>
    <message>
        <source>嵌入文件大小取决于图片分辨率和写入深度，写入深度越大对图像的可见影响越大，深度8的嵌入将使图像原来的内容完全丢失。</source>
        <translation>A hidden file's size depends on the picture's resolution and the write depth. The deeper, the more visible: depth 8 wipes out the original picture.</translation>
    </message>
    <message>
        <source>嵌入文本的大小也取决于图片分辨率，但有上限，256x256以上的图片就达到了最大容量。嵌入文本具有一定容错性：在图片上添加新内容、小幅度剪裁或者把图片贴到其他图片上信息依然可以识别</source>
        <translation>A text's length also depends on the resolution, up to the limit reached at 256x256. A text stands some change: it still reads after drawing on the picture, a small crop or pasting it into another picture.</translation>
    </message>
    <message>
        <source>嵌入的隐藏水印是嵌入在图像DTF频域上，对图片的再编辑将使水印改变甚至消失，所以可以用来做图像的验证</source>
        <translation>A watermark lives in the picture's DFT frequency domain: editing the picture changes or erases it, so it can verify a picture.</translation>
    </message>
    <message>
        <source>已加密</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>已提取：</source>
        <translation>extracted: </translation>
    </message>
    <message>
        <source>已经复制到剪贴板</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>干净</source>
        <translation>clean</translation>
    </message>
    <message>
        <source>引擎命令 %1 要 %2 个参数，给的是 %3 个</source>
        <translation>%1 takes %2 arguments, not %3</translation>
    </message>
    <message>
        <source>引擎失败，退出码 %1</source>
        <translation>the engine failed with exit code %1</translation>
    </message>
    <message>
        <source>引擎意外终止</source>
        <translation>the engine ended unexpectedly</translation>
    </message>
    <message>
        <source>引擎无法启动</source>
        <translation>the engine cannot be started</translation>
    </message>
    <message>
        <source>引擎没有写出结果</source>
        <translation>the engine wrote no result</translation>
    </message>
    <message>
        <source>引擎没有写出结果：</source>
        <translation>the engine wrote no result: </translation>
    </message>
    <message>
        <source>引擎没有显示图片</source>
        <translation>the engine did not show the picture</translation>
    </message>
    <message>
        <source>引擎没有这个命令：%1</source>
        <translation>unknown verb: %1</translation>
    </message>
    <message>
        <source>引擎的分析报告无法读取</source>
        <translation>the engine's analysis report cannot be read</translation>
    </message>
    <message>
        <source>引擎请求格式有误：%1</source>
        <translation>malformed request: %1</translation>
    </message>
    <message>
        <source>引擎运行超过 %1 秒，已被结束</source>
        <translation>the engine ran longer than %1 seconds and was ended</translation>
    </message>
    <message>
        <source>当前图片</source>
        <translation>Current picture</translation>
    </message>
    <message>
        <source>意外失败</source>
        <translation>unexpected failure</translation>
    </message>
    <message>
        <source>成功把文件写入图片</source>
        <translation>The file is hidden in the picture</translation>
    </message>
    <message>
        <source>成功把文本写入图片</source>
        <translation>The text is hidden in the picture</translation>
    </message>
    <message>
        <source>成功把水印写入图片</source>
        <translation>The watermark is in the picture</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开一个最大 120x120 的图片做水印:</source>
        <translation>A picture of up to 120x120 as the watermark:</translation>
    </message>
    <message>
        <source>打开批量处理窗口</source>
        <translation>Open the batch processing window</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open a file</translation>
    </message>
    <message>
        <source>打开文件失败：</source>
        <translation>cannot open the file: </translation>
    </message>
    <message>
        <source>批量</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>批量处理</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source>找到加密的文件</source>
        <translation>Locked file found</translation>
    </message>
    <message>
        <source>找到的文件名</source>
        <translation>Name of the found file</translation>
    </message>
    <message>
        <source>找到的文件已用密码加密，请输入密码：</source>
        <translation>The file found is locked with a password. Type the password:</translation>
    </message>
    <message>
        <source>找到的文件，双击打开</source>
        <translation>Found file, double-click to open</translation>
    </message>
    <message>
        <source>找到的文本</source>
        <translation>Found text</translation>
    </message>
    <message>
        <source>找到隐藏的文件</source>
        <translation>Hidden file found</translation>
    </message>
    <message>
        <source>找到隐藏的文本</source>
        <translation>Hidden text found</translation>
    </message>
    <message>
        <source>把一个频谱视图（0 蓝、1 绿、2 红、3 全部）导出到图片旁，名为 图片_LX[B|G|R|RGB]&lt;n&gt;.png</source>
        <translation>exports one spectrum view (0 blue, 1 green, 2 red, 3 all) beside PICTURE as PICTURE_LX[B|G|R|RGB]&lt;n&gt;.png</translation>
    </message>
    <message>
        <source>把图片的四个频谱视图写入文件夹：dtf0.png（蓝）、dtf1.png（绿）、dtf2.png（红）和 dtf3.png（全部）；其中任何一个已存在时拒绝</source>
        <translation>writes the four spectrum views of PICTURE into DIR as dtf0.png (blue), dtf1.png (green), dtf2.png (red) and dtf3.png (all); refused when any of them exists there</translation>
    </message>
    <message>
        <source>把处理后的图片另存为</source>
        <translation>Save the new picture as</translation>
    </message>
    <message>
        <source>把文件连同文件名隐藏到图片中，输出新图片的路径；深度 1（默认）每个样本写 1 位，2..8 由引擎选择深度，至多为给定深度；--jpeg 写入 JPEG 图片的 DCT 系数，输出仍是同一张 JPEG 照片（&lt;名称&gt;_LXfile&lt;n&gt;.jpg），不是 JPEG 的图片被拒绝（状态 2）；--lock 用密码加密文件名和内容，密码在终端输入两次（或取密码文件的第一行）</source>
        <translation>hides FILE with its name in PICTURE and prints the new picture's path; depth 1 (default) writes one bit per sample, 2..8 lets the engine choose up to D; --jpeg writes into the JPEG's DCT coefficients, so the output is the same JPEG photo (&lt;name&gt;_LXfile&lt;n&gt;.jpg), and refuses a picture that is not a JPEG (status 2); --lock encrypts name and content with a password asked twice on the terminal (or the first line of F)</translation>
    </message>
    <message>
        <source>把文本（或 UTF-8 文本文件的内容）以二维码隐藏到图片中，输出新图片的路径；二维码放不进图片的文本被拒绝（状态 2）；--jpeg 把文本写入 JPEG 图片的 DCT 系数，输出仍是同一张 JPEG 照片（&lt;名称&gt;_LXtext&lt;n&gt;.jpg），超过其容量的文本和不是 JPEG 的图片被拒绝（状态 2）</source>
        <translation>hides TEXT (or the UTF-8 text of FILE) in PICTURE as a QR code and prints the new picture's path; a text whose symbol does not fit the picture is refused (status 2); --jpeg writes the text into the JPEG's DCT coefficients, so the output is the same JPEG photo (&lt;name&gt;_LXtext&lt;n&gt;.jpg), and refuses a text over its capacity and a picture that is not a JPEG (status 2)</translation>
    </message>
    <message>
        <source>把水印图片写入图片的频谱（先缩放到图片可容纳的边长），输出新的 图片_LXEW&lt;n&gt;.png</source>
        <translation>writes the watermark picture MARK into PICTURE's spectrum (fitted to the picture's side limit); prints the new PICTURE_LXEW&lt;n&gt;.png</translation>
    </message>
    <message>
        <source>报告图片隐藏的内容：文本（输出文本），否则文件（名称和大小），或未发现；--extract-to 把找到的文件写入文件夹，从不替换已有文件；加密的文件用终端输入的密码（或密码文件的第一行）打开，密码错误时什么也不写</source>
        <translation>reports what PICTURE hides: a text (printed), else a file (name and size), or that nothing was found; --extract-to writes a found file into DIR, never replacing a file; a locked file is opened with the password asked on the terminal (or the first line of F), a wrong one writes nothing</translation>
    </message>
    <message>
        <source>拖放图片到这里</source>
        <translation>Drop a picture here</translation>
    </message>
    <message>
        <source>操作菜单</source>
        <translation>Operations</translation>
    </message>
    <message>
        <source>数据文件夹不可用</source>
        <translation>the data folder is not available</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>文件不存在：</source>
        <translation>the file does not exist: </translation>
    </message>
    <message>
        <source>文件内容含有文件包的结束标记，写入后无法再找到：</source>
        <translation>the file contains the package's end marker, so it could not be found once hidden: </translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>文件名太长，无法加密：</source>
        <translation>the file name is too long to lock: </translation>
    </message>
    <message>
        <source>文件名已加密，打开或保存时输入密码</source>
        <translation>Name locked: open or save to unlock</translation>
    </message>
    <message>
        <source>文件和文件名将用密码加密后写入图片。
忘记密码将无法取回文件。</source>
        <translation>The file and its name are locked with the password before they are hidden.
Without the password the file cannot be recovered.</translation>
    </message>
    <message>
        <source>文件太长无法写入图片</source>
        <translation>The file is too large for this picture</translation>
    </message>
    <message>
        <source>文件已存在，不会覆盖：</source>
        <translation>the file exists and is not replaced: </translation>
    </message>
    <message>
        <source>文件已存在，未替换：</source>
        <translation>the file exists and was not replaced: </translation>
    </message>
    <message>
        <source>文件路径</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>文件：%1 字节（%2），保持 JPEG</source>
        <translation>file: %1 bytes (%2) kept as a JPEG</translation>
    </message>
    <message>
        <source>文件：%1 字节（%2），保持 JPEG，加密</source>
        <translation>file: %1 bytes (%2) kept as a JPEG, locked</translation>
    </message>
    <message>
        <source>文件：%1 字节（%2），写入深度 %3</source>
        <translation>file: %1 bytes (%2) at depth %3</translation>
    </message>
    <message>
        <source>文件：%1 字节（%2），写入深度 %3，加密</source>
        <translation>file: %1 bytes (%2) at depth %3, locked</translation>
    </message>
    <message>
        <source>文件：%1（%2 字节）</source>
        <translation>file: %1 (%2 bytes)</translation>
    </message>
    <message>
        <source>文本太长，无法生成二维码（%1 字节）</source>
        <translation>the text is too long for a QR symbol (%1 bytes)</translation>
    </message>
    <message>
        <source>文本是空的</source>
        <translation>the text is empty</translation>
    </message>
    <message>
        <source>文本有 %1 字节（UTF-8），超过这张 JPEG 图片最多可写入的 %2 字节</source>
        <translation>the text has %1 bytes of UTF-8, more than the %2 bytes this JPEG can take</translation>
    </message>
    <message>
        <source>文本模板是空的</source>
        <translation>the text template is empty</translation>
    </message>
    <message>
        <source>文本（%1）：%2</source>
        <translation>Text (%1): %2</translation>
    </message>
    <message>
        <source>文本：</source>
        <translation>text: </translation>
    </message>
    <message>
        <source>文本：%1</source>
        <translation>text: %1</translation>
    </message>
    <message>
        <source>文本：%1 个字符</source>
        <translation>text: %1 characters</translation>
    </message>
    <message>
        <source>文本：%1 字节（UTF-8），保持 JPEG</source>
        <translation>text: %1 bytes of UTF-8 kept as a JPEG</translation>
    </message>
    <message>
        <source>无损和分层的 JPEG 图片不能隐藏内容：%1</source>
        <translation>lossless and hierarchical JPEG pictures cannot hide content: %1</translation>
    </message>
    <message>
        <source>无效的通道代码：</source>
        <translation>invalid channel code: </translation>
    </message>
    <message>
        <source>无法写入图片：%1</source>
        <translation>cannot write picture: %1</translation>
    </message>
    <message>
        <source>无法写入输出文件：%1</source>
        <translation>cannot write output file: %1</translation>
    </message>
    <message>
        <source>无法创建输出文件：%1</source>
        <translation>cannot create output file: %1</translation>
    </message>
    <message>
        <source>无法加载图片编解码库（%1）：%2</source>
        <translation>cannot load the picture codecs (%1): %2</translation>
    </message>
    <message>
        <source>无法加载窗口模块：%1</source>
        <translation>cannot load the window module: %1</translation>
    </message>
    <message>
        <source>无法启动窗口：%1</source>
        <translation>cannot start the windows: %1</translation>
    </message>
    <message>
        <source>无法在显示器 %1 上打开窗口：%2</source>
        <translation>cannot open a window on the display %1: %2</translation>
    </message>
    <message>
        <source>无法在显示器上打开窗口：%1</source>
        <translation>cannot open a window on the display: %1</translation>
    </message>
    <message>
        <source>无法打开图片：%1</source>
        <translation>cannot open picture: %1</translation>
    </message>
    <message>
        <source>无法打开文件！</source>
        <translation>open error!</translation>
    </message>
    <message>
        <source>无法查看隐藏的图片：</source>
        <translation>cannot show the hidden picture: </translation>
    </message>
    <message>
        <source>无法生成隐藏空间视图：</source>
        <translation>cannot make the hidden-space views: </translation>
    </message>
    <message>
        <source>无法读取图片：</source>
        <translation>cannot read the picture: </translation>
    </message>
    <message>
        <source>无法读取密码文件：</source>
        <translation>cannot read the password file: </translation>
    </message>
    <message>
        <source>无法读取文件：</source>
        <translation>cannot read the file: </translation>
    </message>
    <message>
        <source>无法读取水印图片：</source>
        <translation>cannot read the watermark picture: </translation>
    </message>
    <message>
        <source>无法读取脚本：</source>
        <translation>cannot read the script: </translation>
    </message>
    <message>
        <source>无法读取要写入的文件：</source>
        <translation>cannot read the file to hide: </translation>
    </message>
    <message>
        <source>无法读取要隐藏的文件：%1</source>
        <translation>cannot read payload file: %1</translation>
    </message>
    <message>
        <source>显示右边的按钮</source>
        <translation>Show the buttons on the right</translation>
    </message>
    <message>
        <source>显示图片能容纳的最大文件（写入深度 1..8，默认 1；--jpeg 时为保持 JPEG 写入 JPEG 系数的容量；--lock 时按加密计算）、最多文本字符数（--jpeg 时为 UTF-8 字节数）和最大水印</source>
        <translation>prints the largest file (at write depth D, 1..8, default 1; with --jpeg, in the JPEG's coefficients so that it stays a JPEG; with --lock, locked with a password), the most text characters (with --jpeg, UTF-8 bytes) and the largest watermark the picture can hold</translation>
    </message>
    <message>
        <source>显示左边的按钮</source>
        <translation>Show the buttons on the left</translation>
    </message>
    <message>
        <source>显示版本</source>
        <translation>prints the version</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>有损格式</source>
        <translation>Lossy format</translation>
    </message>
    <message>
        <source>未发现文本</source>
        <translation>no text found</translation>
    </message>
    <message>
        <source>未发现隐藏内容</source>
        <translation>nothing found</translation>
    </message>
    <message>
        <source>未知命令：%1</source>
        <translation>unknown command %1</translation>
    </message>
    <message>
        <source>未知的批量操作：</source>
        <translation>unknown batch operation: </translation>
    </message>
    <message>
        <source>未知选项：%1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>未选择水印图片，请先选择一个图片做水印</source>
        <translation>no watermark picture chosen: choose a picture as the watermark first</translation>
    </message>
    <message>
        <source>未选择要打水印的色彩通道</source>
        <translation>no colour channel chosen for the watermark</translation>
    </message>
    <message>
        <source>查看全部通道</source>
        <translation>Show all channels</translation>
    </message>
    <message>
        <source>查看图片隐藏空间</source>
        <translation>The picture's hidden space</translation>
    </message>
    <message>
        <source>查看红色通道</source>
        <translation>Show the red channel</translation>
    </message>
    <message>
        <source>查看绿色通道</source>
        <translation>Show the green channel</translation>
    </message>
    <message>
        <source>查看蓝色通道</source>
        <translation>Show the blue channel</translation>
    </message>
    <message>
        <source>检查文本的二维码能否写入这张图片</source>
        <translation>Check whether the text's QR code fits this picture</translation>
    </message>
    <message>
        <source>检测</source>
        <translation>Detect</translation>
    </message>
    <message>
        <source>检测内容</source>
        <translation>Hidden content</translation>
    </message>
    <message>
        <source>检测时也分析其他程序可能藏的内容</source>
        <translation>Detection also analyses what other programs may have hidden</translation>
    </message>
    <message>
        <source>模板 文件 [--n 序号]</source>
        <translation>TEMPLATE FILE [--n N]</translation>
    </message>
    <message>
        <source>比例</source>
        <translation>rate</translation>
    </message>
    <message>
        <source>水印 %1x%2 大于频谱象限 %3x%4：%5</source>
        <translation>watermark of %1x%2 is larger than the spectrum quadrant of %3x%4: %5</translation>
    </message>
    <message>
        <source>水印图片的隐藏空间，双击查看大图</source>
        <translation>Hidden space of the watermarked picture, double-click to enlarge</translation>
    </message>
    <message>
        <source>水印缩放失败：</source>
        <translation>cannot resize the watermark: </translation>
    </message>
    <message>
        <source>水印预览，双击打开水印图片</source>
        <translation>Watermark preview, double-click to open the watermark picture</translation>
    </message>
    <message>
        <source>水印：%1 x %1 像素</source>
        <translation>watermark: %1 x %1 px</translation>
    </message>
    <message>
        <source>没有可以显示窗口的显示器：%1</source>
        <translation>no display to show the windows on: %1</translation>
    </message>
    <message>
        <source>没有可输入密码的终端，请用 --password-file 指定密码文件</source>
        <translation>no terminal to type a password on: name a password file with --password-file</translation>
    </message>
    <message>
        <source>注意：写出的图片不再透明</source>
        <translation>Note: transparency is lost</translation>
    </message>
    <message>
        <source>注意：写出的图片与原图有明显差别（PSNR %1 dB），因为每个写入的通道都被拉伸到 0..255</source>
        <translation>note: visibly changed (PSNR %1 dB), as each written channel is stretched to 0..255</translation>
    </message>
    <message>
        <source>注意：图片有透明部分，写出的图片不再透明：</source>
        <translation>note: the picture has transparent parts; the written picture is no longer transparent: </translation>
    </message>
    <message>
        <source>添加图片…</source>
        <translation>Add pictures…</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>用密码加密</source>
        <translation>Lock with a password</translation>
    </message>
    <message>
        <source>用密码加密（文件名和内容都将加密）</source>
        <translation>Lock with a password (the name and the content)</translation>
    </message>
    <message>
        <source>用密码加密（文件名和内容都将加密，加密后最大可写入%1）</source>
        <translation>Lock with a password (the name and the content; up to %1 once locked)</translation>
    </message>
    <message>
        <source>用文件、序号（默认 1）和当前时间展开文本模板</source>
        <translation>expands a text template for FILE with counter N (default 1) and the current time</translation>
    </message>
    <message>
        <source>用法：lumivex-cli %1 %2</source>
        <translation>usage: lumivex-cli %1 %2</translation>
    </message>
    <message>
        <source>用法：lumivex-cli 命令 [参数...]</source>
        <translation>usage: lumivex-cli COMMAND [ARGS...]</translation>
    </message>
    <message>
        <source>的文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>的文本</source>
        <translation>of text</translation>
    </message>
    <message>
        <source>的隐藏水印</source>
        <translation>watermark</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>确认密码：</source>
        <translation>Confirm password:</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>空格键显示启动窗口，回车键用默认程序打开图片</source>
        <translation>Space shows the start window, Enter opens the picture in its default program</translation>
    </message>
    <message>
        <source>第 %1 行</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>红</source>
        <translation>red</translation>
    </message>
    <message>
        <source>红</source>
        <comment>a channel toggle</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>红色通道</source>
        <translation>Red channel</translation>
    </message>
    <message>
        <source>绿</source>
        <translation>green</translation>
    </message>
    <message>
        <source>绿</source>
        <comment>a channel toggle</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>绿色通道</source>
        <translation>Green channel</translation>
    </message>
    <message>
        <source>编码</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>缩放尺寸 %1 行 x %2 列不是正数：%3</source>
        <translation>resize size %1 rows x %2 columns is not positive: %3</translation>
    </message>
    <message>
        <source>脚本</source>
        <translation>Script</translation>
    </message>
    <message>
        <source>色彩通道:</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>蓝</source>
        <translation>blue</translation>
    </message>
    <message>
        <source>蓝</source>
        <comment>a channel toggle</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>蓝色通道</source>
        <translation>Blue channel</translation>
    </message>
    <message>
        <source>表项菜单</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>要写入的文本</source>
        <translation>Text to hide</translation>
    </message>
    <message>
        <source>要打水印的色彩通道:</source>
        <translation>Channels to watermark:</translation>
    </message>
    <message>
        <source>要隐藏的内容超过了这张 JPEG 图片能隐藏的 %1 字节：%2</source>
        <translation>payload is larger than the %1 bytes the JPEG can hide: %2</translation>
    </message>
    <message>
        <source>视图代码须为 0、1、2 或 3</source>
        <translation>the view code is 0, 1, 2 or 3</translation>
    </message>
    <message>
        <source>解码</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>请拖放图片文件到窗口</source>
        <translation>Drop pictures into this window</translation>
    </message>
    <message>
        <source>请拖放图片文件到窗口中或者:</source>
        <translation>Drop a picture into the window, or:</translation>
    </message>
    <message>
        <source>读取图片出错：%1</source>
        <translation>cannot read picture: %1</translation>
    </message>
    <message>
        <source>载入</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>载入剪贴板里的图片；右键（或菜单键）载入整个屏幕</source>
        <translation>Load the picture on the clipboard; a right click (or the menu key) loads the whole screen</translation>
    </message>
    <message>
        <source>输入密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>输入文本</source>
        <translation>Type a text</translation>
    </message>
    <message>
        <source>输入最多 %1/%2 个字:</source>
        <translation>%1/%2 characters:</translation>
    </message>
    <message>
        <source>输入最多 %1/%2 字节:</source>
        <translation>%1/%2 bytes:</translation>
    </message>
    <message>
        <source>输出图片中隐藏的文本（JPEG 系数里的文本，或二维码）；没有文本时不输出，并在标准错误上说明</source>
        <translation>prints the text hidden in PICTURE (in a JPEG's coefficients, or as a QR code); when there is none, prints nothing and says so on stderr</translation>
    </message>
    <message>
        <source>输出文件名已用尽：</source>
        <translation>output names used up: </translation>
    </message>
    <message>
        <source>输出文件的扩展名没有对应的图片格式：%1</source>
        <translation>no picture format for the output's extension: %1</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>这张图片无法承载此水印（写入后在频谱中看不出水印）：</source>
        <translation>this picture cannot carry this watermark (the mark does not show in the spectrum after writing): </translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>退出 Lumivex</source>
        <translation>Quit Lumivex</translation>
    </message>
    <message>
        <source>退出状态：0 成功；2 用户可以处理的拒绝（太大、不可写入、文件已存在未替换、输出文件名已用尽）；1 其他失败</source>
        <translation>exit status: 0 success; 2 a refusal you can act on (too large, not writable, file exists and was not replaced, output names used up); 1 other failures</translation>
    </message>
    <message>
        <source>选择一个图片</source>
        <translation>Choose a picture</translation>
    </message>
    <message>
        <source>选择一个图片打开</source>
        <translation>Choose a picture to open</translation>
    </message>
    <message>
        <source>选择一个文件</source>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation>Choose picture</translation>
    </message>
    <message>
        <source>选择水印图片</source>
        <translation>Choose the watermark picture</translation>
    </message>
    <message>
        <source>选择要加入列表的图片</source>
        <translation>Choose pictures to add to the list</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>options:</translation>
    </message>
    <message>
        <source>通道选择 %1 不在 0（蓝）到 2（红）之间：%2</source>
        <translation>channel selector %1 is outside 0 (blue) to 2 (red): %2</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>长度：%1 字节</source>
        <translation>Length: %1 bytes</translation>
    </message>
    <message>
        <source>隐藏空间</source>
        <translation>Hidden space</translation>
    </message>
    <message>
        <source>隐藏空间视图，双击查看大图</source>
        <translation>Hidden space view, double-click to enlarge</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>（lumivex-cli --help 列出全部命令）</source>
        <translation> (lumivex-cli --help lists the commands)</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
</context>
</TS>

// K482x.cs: k482's drawing-exchange library for C#, over its C interface (k482x.dll on
// Windows, libk482x.so on Linux). One file: add it to a project, or compile it with
// the tool (`mcs -out:Tool.exe Tool.cs K482x.cs`, or a .NET project). C# 7.3, no
// unsafe code, no package.
//
// An external tool of the host CAD program is started by the host with the entities
// the user selected written to JWC_TEMP.TXT in the tool's folder; it reads that file
// and writes command lines back into it, which the host applies when the tool ends:
//
//   using (var drw = new K482.Drawing(path)) {
//     drw.SInit();
//     foreach (K482.Line l in drw.Lines()) { ... }
//     drw.SLine(0, 0, 10, 10);
//     drw.Save(path);
//   }
//
// The library is found the way the runtime finds any native library: beside the
// program first (put k482x.dll, or libk482x.so, there), then the system's path.
// k482x.dll is 64-bit: build the tool for x64 (not "prefer 32-bit").
// Errors are K482xException with the library's Status; the outcomes that are no error
// are values (an adder returns false for degenerate input, a walk false when its poll
// cancelled it). Records are copied out of the library in bulk, one call per kind;
// their texts (Text.Str, Block.Name, ...) are read from the drawing and are valid only
// until the entities change (Read, Clear, an adder) or the drawing is disposed. Texts
// cross as UTF-8, converted here by hand, which any runtime does the same way.
// A drawing serves one thread at a time.

using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace K482
{
    /// <summary>Entity kinds: the codes of the entity index, one per record type.</summary>
    public enum Kind
    {
        Line = 1, Circle = 2, Arc = 3, Text = 4, Point = 5, Mark = 6, Dim = 7, Block = 8,
        Solid2 = 9, Solid3 = 10, Solid4 = 11, SolidC = 12, SolidE = 13, SolidO = 14, SolidG = 15,
    }

    /// <summary>The library's statuses: 0 success, positive no error, negative errors.</summary>
    public enum Status
    {
        Ok = 0, NotAdded = 1, Cancelled = 2, Stopped = 3,
        ErrNullHandle = -1, ErrNullArgument = -2, ErrRange = -3, ErrBufferTooSmall = -4,
        ErrNoMemory = -5, ErrCannotRead = -6, ErrCannotWrite = -7, ErrBadKind = -8,
        ErrInternal = -9,
    }

    /// <summary>A call of the library ended with an error status.</summary>
    public class K482xException : Exception
    {
        public Status Status { get; private set; }
        public string Function { get; private set; }

        public K482xException(Status status, string function)
            : base(function + ": " + K482x.StatusText(status))
        {
            Status = status;
            Function = function;
        }
    }

    // --- records: the C structs, field for field -----------------------------------

    /// <summary>The attributes every entity record begins with (the host's own numbers).</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct Attr
    {
        public int IpNo, LGrp, Lay, Col, Ltp, Wid;
        /// <summary>Attribute bits 1, 2, 4, 8, 16.</summary>
        public int Bits;
    }

    /// <summary>An entry of the entity index: kind and position in that kind's records.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct EntityRef
    {
        public Kind Kind;
        public int Pos;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Line
    {
        public Attr Att;
        /// <summary>Polyline number, 0 = not in a polyline.</summary>
        public int CrvNo;
        public double X1, Y1, X2, Y2;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Circle
    {
        public Attr Att;
        int reserved;
        public double Cx, Cy, Cr;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Arc
    {
        public Attr Att;
        int reserved;
        public double Cx, Cy, Cr, Sa, Ea, He, Ka;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Text
    {
        public Attr Att;
        /// <summary>Text kind 0..9, the "cc" value, the text type.</summary>
        public int No, Cc, Cn;
        public double Mw, Mh, Md;
        public double X1, Y1, X2, Y2;
        public IntPtr FontPtr, StrPtr;
        public int FontLen, StrLen;
        /// <summary>The font name ("" when none).</summary>
        public string Font { get { return K482x.Utf8(FontPtr, FontLen); } }
        /// <summary>The string.</summary>
        public string Str { get { return K482x.Utf8(StrPtr, StrLen); } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Point
    {
        public Attr Att;
        int reserved;
        public double Px, Py;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Mark
    {
        public Attr Att;
        int reserved;
        public double Px, Py, Bai, Ang;
        public int Cod;
        int reserved2;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Dim
    {
        public Attr Att;
        int reserved;
        public Line Lin;
        public Text Txt;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Block
    {
        public Attr Att;
        int reserved;
        public double Px, Py;
        public IntPtr NamePtr;
        public int NameLen;
        int reserved2;
        public string Name { get { return K482x.Utf8(NamePtr, NameLen); } }
    }

    /// <summary>A solid of two points; Color the RGB painted when the colour number is 10.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct Solid2
    {
        public Attr Att;
        public int Color;
        public double X1, Y1, X2, Y2;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Solid3
    {
        public Attr Att;
        public int Color;
        public double X1, Y1, X2, Y2, X3, Y3;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Solid4
    {
        public Attr Att;
        public int Color;
        public double X1, Y1, X2, Y2, X3, Y3, X4, Y4;
    }

    /// <summary>A solid bounded by an arc (kinds SolidC and SolidE), Fl its code.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct SolidC
    {
        public Attr Att;
        public int Color;
        public double Cx, Cy, Cr, He, Ka, Sa, Da;
        public int Fl;
        int reserved;
    }

    /// <summary>A ring-shaped solid (kinds SolidO and SolidG), Ri the inner radius.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct SolidD
    {
        public Attr Att;
        public int Color;
        public double Cx, Cy, Cr, He, Ka, Sa, Da, Ri;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct TextType
    {
        public double W, H, D;
        public int Col;
        int reserved;
    }

    /// <summary>The header values; TextTypes[1..10] the text types.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct Header
    {
        public int MojiCode, Zusun, WidthLines, IpointCount;
        public double Jikukaku;
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 16)] public double[] LGrpScale;
        public double ZumenXSize, ZumenYSize;
        public double AreaX1, AreaY1, AreaX2, AreaY2;
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 11)] public TextType[] TextTypes;
        public IntPtr FileNamePtr;
        public int FileNameLen;
        int reserved;
        public string FileName { get { return K482x.Utf8(FileNamePtr, FileNameLen); } }
    }

    /// <summary>The current attributes: the first line of each kind in the file.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct Current
    {
        public int LGrp, Lay, Col, Ltp, Wid, Mjs;
        public double MjsW, MjsH, MjsD;
        public int MjsC;
        public int FontLen;
        public IntPtr FontPtr;
        public string Font { get { return K482x.Utf8(FontPtr, FontLen); } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct IndPoint
    {
        public int Flg, Sta;
        public double X, Y;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct LayerInfo
    {
        public int State;
        public int NameLen;
        public IntPtr NamePtr;
        public string Name { get { return K482x.Utf8(NamePtr, NameLen); } }
    }

    /// <summary>The handle of a drawing, freed with k482x_free.</summary>
    public sealed class DrawingHandle : SafeHandle
    {
        public DrawingHandle() : base(IntPtr.Zero, true) { }

        public override bool IsInvalid { get { return handle == IntPtr.Zero; } }

        protected override bool ReleaseHandle()
        {
            K482x.k482x_free(handle);
            return true;
        }
    }

    /// <summary>The C functions, as the header declares them, and what they share.</summary>
    public static class K482x
    {
        const string Lib = "k482x";
        const CallingConvention C = CallingConvention.Cdecl;

        /// <summary>Colour and line-type numbers in the external numbering.</summary>
        public const int ModeExternal = 1;
        /// <summary>Colour and line-type numbers taken as they are.</summary>
        public const int ModeHost = 0;
        /// <summary>An override of the walks that keeps the stored value.</summary>
        public const int Keep = -1;

        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int NameFn(IntPtr user, int kind, IntPtr name, int length);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int PollFn(IntPtr user);

        // Strings go in as NUL-terminated UTF-8 byte arrays (null stays NULL) and come
        // out as pointer and length: no reliance on the runtime's UTF-8 marshalling.
        [DllImport(Lib, CallingConvention = C)] public static extern IntPtr k482x_version();
        [DllImport(Lib, CallingConvention = C)] public static extern IntPtr k482x_status_text(int status);
        [DllImport(Lib, CallingConvention = C)] public static extern UIntPtr k482x_struct_size(int id);
        [DllImport(Lib, CallingConvention = C)] public static extern DrawingHandle k482x_create();
        [DllImport(Lib, CallingConvention = C)] public static extern void k482x_free(IntPtr d);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_clear(DrawingHandle d);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_read(DrawingHandle d, byte[] path);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_read_names(DrawingHandle d, byte[] path, NameFn receiver, IntPtr user);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_save(DrawingHandle d, byte[] path);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_get_header(DrawingHandle d, out Header h);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_set_header(DrawingHandle d, ref Header h);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_get_current(DrawingHandle d, out Current c);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_set_current(DrawingHandle d, ref Current c);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_get_rgb_table(DrawingHandle d, out IntPtr values, out int count);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_get_ind_point(DrawingHandle d, int no, out IndPoint p);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_get_layer_group(DrawingHandle d, int lgrp, out LayerInfo l);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_get_layer(DrawingHandle d, int lgrp, int lay, out LayerInfo l);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_count(DrawingHandle d, int kind, out int count);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_entity_index(DrawingHandle d, out IntPtr refs, out int count);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_records(DrawingHandle d, int kind, out IntPtr records, out int count);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_copy_records(DrawingHandle d, int kind, int first, int count, IntPtr buffer, UIntPtr size);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_command_count(DrawingHandle d, out int count);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_command_at(DrawingHandle d, int i, out IntPtr line, out int length);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_pline_count(DrawingHandle d, out int count);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_init(DrawingHandle d);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_stop_exchange(DrawingHandle d);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_send(DrawingHandle d, byte[] line);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_comment(DrawingHandle d, byte[] text);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_area(DrawingHandle d);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_lgrp(DrawingHandle d, int lgrp);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_lay(DrawingHandle d, int lay);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_col(DrawingHandle d, int col, int mode);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_ltp(DrawingHandle d, int ltp, int mode);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_wid(DrawingHandle d, int wid);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_mjs(DrawingHandle d, int mjs, double mw, double mh, double md, int col, int mode);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_mbs(DrawingHandle d, int mbs);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_font(DrawingHandle d, byte[] font);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_pcol(DrawingHandle d, int col, int mode);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_scol(DrawingHandle d, int rgb);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_scol_rgb(DrawingHandle d, int r, int g, int b);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_attr(DrawingHandle d, int bits);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_attr5(DrawingHandle d, int at1, int at2, int at3, int at4, int at5);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_line(DrawingHandle d, double x1, double y1, double x2, double y2);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_pline_start(DrawingHandle d);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_pline_end(DrawingHandle d);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_pline_set(DrawingHandle d, double x1, double y1, double x2, double y2);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_pline(DrawingHandle d);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_pline_reset(DrawingHandle d);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_ten(DrawingHandle d, double x, double y);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_mark(DrawingHandle d, double x, double y, double bai, double ang, int cod);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_circle(DrawingHandle d, double x, double y, double r);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_arc(DrawingHandle d, double x, double y, double r, double sa, double ea, double h, double ka);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_text(DrawingHandle d, int no, double x1, double y1, double x2, double y2, byte[] text);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_dim(DrawingHandle d, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2, byte[] text);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_solid2(DrawingHandle d, double x1, double y1, double x2, double y2);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_solid3(DrawingHandle d, double x1, double y1, double x2, double y2, double x3, double y3);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_solid4(DrawingHandle d, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_solid_c(DrawingHandle d, double x, double y, double r, double h, double ka, double sa, double da, int cod);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_solid_d(DrawingHandle d, double x, double y, double r, double h, double ka, double sa, double da, int cod);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_solid_o(DrawingHandle d, double x, double y, double r, double h, double ka, double sa, double da, double ri);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_solid_g(DrawingHandle d, double x, double y, double r, double h, double ka, double sa, double da, double ri);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_ent_all(DrawingHandle d, int lgrp, int lay, int col, int ltp, int wid, int tcol, int mbs, int scol, PollFn poll, IntPtr user);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_s_ent_allp(DrawingHandle d, int lgrp, int lay, int col, int ltp, int wid, int tcol, int mbs, int scol, PollFn poll, IntPtr user);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_lgrp(DrawingHandle d, int lgrp);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_lay(DrawingHandle d, int lay);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_col(DrawingHandle d, int col, int mode);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_ltp(DrawingHandle d, int ltp, int mode);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_wid(DrawingHandle d, int wid);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_mjs(DrawingHandle d, int mjs, double mw, double mh, double md, int col, int mode);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_mbs(DrawingHandle d, int mbs);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_font(DrawingHandle d, byte[] font);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_pcol(DrawingHandle d, int col, int mode);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_scol(DrawingHandle d, int rgb);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_scol_rgb(DrawingHandle d, int r, int g, int b);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_attr(DrawingHandle d, int bits);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_get_working_attr(DrawingHandle d, out Attr at);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_get_display_colors(DrawingHandle d, out int col, out int scol);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_get_color_disp(DrawingHandle d, int col, out int rgb);
        // The adders take the attributes by pointer, NULL for the working ones: each
        // comes in two forms, with "ref Attr" and with IntPtr (pass IntPtr.Zero).
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_line(DrawingHandle d, IntPtr at, double x1, double y1, double x2, double y2);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_line(DrawingHandle d, ref Attr at, double x1, double y1, double x2, double y2);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_ten(DrawingHandle d, IntPtr at, double x, double y);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_ten(DrawingHandle d, ref Attr at, double x, double y);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_mark(DrawingHandle d, IntPtr at, double x, double y, double bai, double ang, int cod);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_mark(DrawingHandle d, ref Attr at, double x, double y, double bai, double ang, int cod);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_circle(DrawingHandle d, IntPtr at, double x, double y, double r);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_circle(DrawingHandle d, ref Attr at, double x, double y, double r);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_arc(DrawingHandle d, IntPtr at, double x, double y, double r, double sa, double ea, double h, double ka);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_arc(DrawingHandle d, ref Attr at, double x, double y, double r, double sa, double ea, double h, double ka);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_text(DrawingHandle d, IntPtr at, int no, double x1, double y1, double x2, double y2, byte[] text);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_text(DrawingHandle d, ref Attr at, int no, double x1, double y1, double x2, double y2, byte[] text);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_dim(DrawingHandle d, IntPtr at, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2, byte[] text);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_dim(DrawingHandle d, ref Attr at, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2, byte[] text);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid2(DrawingHandle d, IntPtr at, double x1, double y1, double x2, double y2);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid2(DrawingHandle d, ref Attr at, double x1, double y1, double x2, double y2);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid3(DrawingHandle d, IntPtr at, double x1, double y1, double x2, double y2, double x3, double y3);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid3(DrawingHandle d, ref Attr at, double x1, double y1, double x2, double y2, double x3, double y3);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid4(DrawingHandle d, IntPtr at, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid4(DrawingHandle d, ref Attr at, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid_c(DrawingHandle d, IntPtr at, double x, double y, double r, double h, double ka, double sa, double da, int cod);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid_c(DrawingHandle d, ref Attr at, double x, double y, double r, double h, double ka, double sa, double da, int cod);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid_d(DrawingHandle d, IntPtr at, double x, double y, double r, double h, double ka, double sa, double da, int cod);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid_d(DrawingHandle d, ref Attr at, double x, double y, double r, double h, double ka, double sa, double da, int cod);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid_o(DrawingHandle d, IntPtr at, double x, double y, double r, double h, double ka, double sa, double da, double ri);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid_o(DrawingHandle d, ref Attr at, double x, double y, double r, double h, double ka, double sa, double da, double ri);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid_g(DrawingHandle d, IntPtr at, double x, double y, double r, double h, double ka, double sa, double da, double ri);
        [DllImport(Lib, CallingConvention = C)] public static extern int k482x_a_solid_g(DrawingHandle d, ref Attr at, double x, double y, double r, double h, double ka, double sa, double da, double ri);

        /// <summary>The version of k482 the library was built from, "MAJOR.MINOR.PATCH".</summary>
        public static string Version() { return Utf8Z(k482x_version()); }

        /// <summary>The library's English description of a status.</summary>
        public static string StatusText(Status status) { return Utf8Z(k482x_status_text((int)status)); }

        /// <summary>A UTF-8 text of the library from its pointer and length in bytes.</summary>
        public static string Utf8(IntPtr text, int length)
        {
            if (text == IntPtr.Zero || length <= 0) return "";
            var bytes = new byte[length];
            Marshal.Copy(text, bytes, 0, length);
            return Encoding.UTF8.GetString(bytes);
        }

        /// <summary>A NUL-terminated UTF-8 text of the library.</summary>
        public static string Utf8Z(IntPtr text)
        {
            if (text == IntPtr.Zero) return "";
            int length = 0;
            while (Marshal.ReadByte(text, length) != 0) ++length;
            return Utf8(text, length);
        }

        /// <summary>A text for the library: UTF-8 with its NUL; null stays null.</summary>
        public static byte[] Z(string text)
        {
            if (text == null) return null;
            var bytes = new byte[Encoding.UTF8.GetByteCount(text) + 1];
            Encoding.UTF8.GetBytes(text, 0, text.Length, bytes, 0);
            return bytes;
        }

        /// <summary>Throws for an error status; returns the others.</summary>
        public static int Check(int status, string function)
        {
            if (status < 0) throw new K482xException((Status)status, function);
            return status;
        }

        static readonly Dictionary<Type, int[]> recordKinds = new Dictionary<Type, int[]>
        {
            { typeof(Line), new[] { 1 } }, { typeof(Circle), new[] { 2 } }, { typeof(Arc), new[] { 3 } },
            { typeof(Text), new[] { 4 } }, { typeof(Point), new[] { 5 } }, { typeof(Mark), new[] { 6 } },
            { typeof(Dim), new[] { 7 } }, { typeof(Block), new[] { 8 } }, { typeof(Solid2), new[] { 9 } },
            { typeof(Solid3), new[] { 10 } }, { typeof(Solid4), new[] { 11 } },
            { typeof(SolidC), new[] { 12, 13 } }, { typeof(SolidD), new[] { 14, 15 } },
            { typeof(Attr), new[] { 101 } }, { typeof(EntityRef), new[] { 102 } },
            { typeof(TextType), new[] { 103 } }, { typeof(Header), new[] { 104 } },
            { typeof(Current), new[] { 105 } }, { typeof(IndPoint), new[] { 106 } },
            { typeof(LayerInfo), new[] { 107 } },
        };

        static bool sizesChecked;

        /// <summary>Compares every struct here with the library's; throws when one
        /// differs (the library and this file do not belong together). Drawing's
        /// constructor calls it.</summary>
        public static void CheckStructSizes()
        {
            if (sizesChecked) return;
            foreach (var entry in recordKinds)
            {
                int size = Marshal.SizeOf(entry.Key);
                foreach (int id in entry.Value)
                {
                    ulong theirs = k482x_struct_size(id).ToUInt64();
                    if (theirs != (ulong)size)
                    {
                        throw new InvalidOperationException(string.Format(
                            "K482x: {0} is {1} bytes here but {2} in the library",
                            entry.Key.Name, size, theirs));
                    }
                }
            }
            sizesChecked = true;
        }

        internal static bool IsRecordOf(Type type, Kind kind)
        {
            int[] kinds;
            return recordKinds.TryGetValue(type, out kinds) && kind >= Kind.Line &&
                   Array.IndexOf(kinds, (int)kind) >= 0;
        }
    }

    /// <summary>The records of one kind where the library keeps them (Drawing.View): each
    /// field is read in place, by its offset in the record type T, without a copy.</summary>
    public sealed class RecordView<T> where T : struct
    {
        readonly Drawing drawing;
        readonly long generation;
        readonly IntPtr first;
        readonly int size = Marshal.SizeOf(typeof(T));

        internal RecordView(Drawing drawing, long generation, IntPtr first, int count)
        {
            this.drawing = drawing;
            this.generation = generation;
            this.first = first;
            Count = count;
        }

        /// <summary>The number of records.</summary>
        public int Count { get; private set; }

        /// <summary>The offset of a field of T in bytes, nested fields named with dots
        /// ("Lin.X1" of a Dim).</summary>
        public static int Offset(string field)
        {
            Type type = typeof(T);
            int offset = 0;
            foreach (string part in field.Split('.'))
            {
                offset += Marshal.OffsetOf(type, part).ToInt32();
                type = type.GetField(part).FieldType;
            }
            return offset;
        }

        IntPtr At(int index, int offset, int width)
        {
            drawing.CheckView(generation);
            if ((uint)index >= (uint)Count) throw new ArgumentOutOfRangeException("index");
            if (offset < 0 || offset > size - width) throw new ArgumentOutOfRangeException("offset");
            return new IntPtr(first.ToInt64() + (long)index * size + offset);
        }

        /// <summary>The double at offset (see Offset) of record index.</summary>
        public double Double(int index, int offset)
        {
            return BitConverter.Int64BitsToDouble(Marshal.ReadInt64(At(index, offset, 8)));
        }

        /// <summary>The int at offset (see Offset) of record index.</summary>
        public int Int32(int index, int offset) { return Marshal.ReadInt32(At(index, offset, 4)); }

        /// <summary>Record index as a whole, copied (slower than reading single fields).</summary>
        public T this[int index]
        {
            get { return (T)Marshal.PtrToStructure(At(index, 0, size), typeof(T)); }
        }
    }

    /// <summary>A drawing: the model read from an exchange file, and the command writer.</summary>
    public sealed class Drawing : IDisposable
    {
        readonly DrawingHandle handle;
        // Raised by every call that may change the entities: views compare it.
        long generation;

        /// <summary>A new, empty drawing; with path, that exchange file read into it.</summary>
        public Drawing(string path = null)
        {
            K482x.CheckStructSizes();
            handle = K482x.k482x_create();
            if (handle.IsInvalid) throw new OutOfMemoryException("k482x_create");
            if (path != null) Read(path);
        }

        /// <summary>The handle, for calling the K482x functions directly.</summary>
        public DrawingHandle Handle { get { return handle; } }

        public void Dispose() { handle.Dispose(); }

        static int Check(int status, string function) { return K482x.Check(status, function); }

        // --- files
        /// <summary>Reads the exchange file at path on top of what the drawing holds;
        /// throws with ErrCannotRead or ErrNoMemory (what was read before stays).</summary>
        public void Read(string path)
        {
            ++generation;
            Check(K482x.k482x_read(handle, K482x.Z(path)), "k482x_read");
        }

        /// <summary>Reads path keeping no entity: receiver(kind, name) gets the string of
        /// each text and the name of each block; returning true stops the reading.
        /// Returns true when the whole file was read, false when the receiver stopped it.
        /// An exception in receiver stops the reading and is thrown here.</summary>
        public bool ReadNames(string path, Func<Kind, string, bool> receiver)
        {
            Exception failure = null;
            K482x.NameFn callback = (user, kind, name, length) =>
            {
                try { return receiver((Kind)kind, K482x.Utf8(name, length)) ? 1 : 0; }
                catch (Exception e) { failure = e; return 1; }
            };
            int status = K482x.k482x_read_names(handle, K482x.Z(path), callback, IntPtr.Zero);
            GC.KeepAlive(callback);
            if (failure != null) throw failure;
            return Check(status, "k482x_read_names") == (int)Status.Ok;
        }

        /// <summary>Writes the command buffer to path ("hq" alone when empty).</summary>
        public void Save(string path) { Check(K482x.k482x_save(handle, K482x.Z(path)), "k482x_save"); }

        /// <summary>Empties the drawing (header, layers, current attributes, entities, buffer).</summary>
        public void Clear()
        {
            ++generation;
            Check(K482x.k482x_clear(handle), "k482x_clear");
        }

        // --- header, current attributes, tables
        public Header Header
        {
            get { Header h; Check(K482x.k482x_get_header(handle, out h), "k482x_get_header"); return h; }
            set { Check(K482x.k482x_set_header(handle, ref value), "k482x_set_header"); }
        }

        public Current Current
        {
            get { Current c; Check(K482x.k482x_get_current(handle, out c), "k482x_get_current"); return c; }
        }

        /// <summary>Sets the current attributes; the font too unless font is null.</summary>
        public void SetCurrent(Current values, string font = null)
        {
            byte[] bytes = K482x.Z(font);
            GCHandle pin = bytes == null ? default(GCHandle) : GCHandle.Alloc(bytes, GCHandleType.Pinned);
            try
            {
                values.FontPtr = bytes == null ? IntPtr.Zero : pin.AddrOfPinnedObject();
                Check(K482x.k482x_set_current(handle, ref values), "k482x_set_current");
            }
            finally
            {
                if (bytes != null) pin.Free();
            }
        }

        /// <summary>The "hrgb" colour table (357 entries, 1..356 used).</summary>
        public int[] RgbTable()
        {
            IntPtr values;
            int count;
            Check(K482x.k482x_get_rgb_table(handle, out values, out count), "k482x_get_rgb_table");
            var table = new int[count];
            if (count > 0) Marshal.Copy(values, table, 0, count);
            return table;
        }

        public IndPoint IndPoint(int no)
        {
            IndPoint p;
            Check(K482x.k482x_get_ind_point(handle, no, out p), "k482x_get_ind_point");
            return p;
        }

        public LayerInfo LayerGroup(int lgrp)
        {
            LayerInfo l;
            Check(K482x.k482x_get_layer_group(handle, lgrp, out l), "k482x_get_layer_group");
            return l;
        }

        public LayerInfo Layer(int lgrp, int lay)
        {
            LayerInfo l;
            Check(K482x.k482x_get_layer(handle, lgrp, lay, out l), "k482x_get_layer");
            return l;
        }

        // --- entities
        /// <summary>The number of stored entities of a kind, or of all kinds with 0.</summary>
        public int Count(Kind kind = 0)
        {
            int n;
            Check(K482x.k482x_count(handle, (int)kind, out n), "k482x_count");
            return n;
        }

        /// <summary>The records of a kind where the library keeps them, read in place
        /// without a copy (the fastest way through a large drawing): T is the kind's
        /// record type. The view is valid until the entities change or the drawing is
        /// disposed; after that it throws.</summary>
        public RecordView<T> View<T>(Kind kind) where T : struct
        {
            if (!K482x.IsRecordOf(typeof(T), kind))
                throw new ArgumentException(typeof(T).Name + " is not the record type of " + kind);
            IntPtr records;
            int count;
            Check(K482x.k482x_records(handle, (int)kind, out records, out count), "k482x_records");
            return new RecordView<T>(this, generation, records, count);
        }

        internal void CheckView(long viewGeneration)
        {
            if (handle.IsClosed) throw new ObjectDisposedException("Drawing");
            if (viewGeneration != generation)
                throw new InvalidOperationException("the drawing's entities changed since the view was made");
        }

        /// <summary>All records of a kind, copied in one call into an array of its record
        /// type T (Line for Kind.Line, SolidC for SolidC and SolidE, ...).</summary>
        public T[] Records<T>(Kind kind) where T : struct
        {
            if (!K482x.IsRecordOf(typeof(T), kind))
                throw new ArgumentException(typeof(T).Name + " is not the record type of " + kind);
            IntPtr records;
            int count;
            Check(K482x.k482x_records(handle, (int)kind, out records, out count), "k482x_records");
            var result = new T[count];
            if (count == 0) return result;
            GCHandle pin = GCHandle.Alloc(result, GCHandleType.Pinned);
            try
            {
                ulong size = (ulong)count * (ulong)Marshal.SizeOf(typeof(T));
                Check(K482x.k482x_copy_records(handle, (int)kind, 0, count, pin.AddrOfPinnedObject(),
                                               new UIntPtr(size)), "k482x_copy_records");
            }
            finally
            {
                pin.Free();
            }
            return result;
        }

        public Line[] Lines() { return Records<Line>(Kind.Line); }
        public Circle[] Circles() { return Records<Circle>(Kind.Circle); }
        public Arc[] Arcs() { return Records<Arc>(Kind.Arc); }
        public Text[] Texts() { return Records<Text>(Kind.Text); }
        public Point[] Points() { return Records<Point>(Kind.Point); }
        public Mark[] Marks() { return Records<Mark>(Kind.Mark); }
        public Dim[] Dims() { return Records<Dim>(Kind.Dim); }
        public Block[] Blocks() { return Records<Block>(Kind.Block); }
        public Solid2[] Solids2() { return Records<Solid2>(Kind.Solid2); }
        public Solid3[] Solids3() { return Records<Solid3>(Kind.Solid3); }
        public Solid4[] Solids4() { return Records<Solid4>(Kind.Solid4); }
        public SolidC[] SolidsC() { return Records<SolidC>(Kind.SolidC); }
        public SolidC[] SolidsE() { return Records<SolidC>(Kind.SolidE); }
        public SolidD[] SolidsO() { return Records<SolidD>(Kind.SolidO); }
        public SolidD[] SolidsG() { return Records<SolidD>(Kind.SolidG); }

        /// <summary>The entity index, in the order stored.</summary>
        public EntityRef[] EntityIndex()
        {
            IntPtr refs;
            int count;
            Check(K482x.k482x_entity_index(handle, out refs, out count), "k482x_entity_index");
            var result = new EntityRef[count];
            if (count == 0) return result;
            var raw = new int[count * 2];
            Marshal.Copy(refs, raw, 0, raw.Length);
            for (int i = 0; i < count; ++i)
            {
                result[i].Kind = (Kind)raw[2 * i];
                result[i].Pos = raw[2 * i + 1];
            }
            return result;
        }

        /// <summary>Every entity's record (boxed) in the order stored.</summary>
        public IEnumerable<object> Entities()
        {
            var byKind = new Dictionary<Kind, Array>();
            foreach (EntityRef r in EntityIndex())
            {
                Array records;
                if (!byKind.TryGetValue(r.Kind, out records)) byKind[r.Kind] = records = RecordsOf(r.Kind);
                yield return records.GetValue(r.Pos);
            }
        }

        Array RecordsOf(Kind kind)
        {
            switch (kind)
            {
                case Kind.Line: return Lines();
                case Kind.Circle: return Circles();
                case Kind.Arc: return Arcs();
                case Kind.Text: return Texts();
                case Kind.Point: return Points();
                case Kind.Mark: return Marks();
                case Kind.Dim: return Dims();
                case Kind.Block: return Blocks();
                case Kind.Solid2: return Solids2();
                case Kind.Solid3: return Solids3();
                case Kind.Solid4: return Solids4();
                case Kind.SolidC: case Kind.SolidE: return Records<SolidC>(kind);
                default: return Records<SolidD>(kind);
            }
        }

        // --- command buffer
        /// <summary>The command lines written so far.</summary>
        public string[] Commands()
        {
            int count;
            Check(K482x.k482x_command_count(handle, out count), "k482x_command_count");
            var lines = new string[count];
            for (int i = 0; i < count; ++i)
            {
                IntPtr line;
                int length;
                Check(K482x.k482x_command_at(handle, i, out line, out length), "k482x_command_at");
                lines[i] = K482x.Utf8(line, length);
            }
            return lines;
        }

        public int PLineCount()
        {
            int n;
            Check(K482x.k482x_pline_count(handle, out n), "k482x_pline_count");
            return n;
        }

        /// <summary>Resets the writer: call it after reading, before writing.</summary>
        public void SInit() { Check(K482x.k482x_s_init(handle), "k482x_s_init"); }
        public void StopExchange() { Check(K482x.k482x_stop_exchange(handle), "k482x_stop_exchange"); }
        public void Send(string line) { Check(K482x.k482x_send(handle, K482x.Z(line)), "k482x_send"); }
        public void Comment(string text) { Check(K482x.k482x_comment(handle, K482x.Z(text)), "k482x_comment"); }

        // --- attribute commands
        public void SArea() { Check(K482x.k482x_s_area(handle), "k482x_s_area"); }
        public void SLGrp(int lgrp) { Check(K482x.k482x_s_lgrp(handle, lgrp), "k482x_s_lgrp"); }
        public void SLay(int lay) { Check(K482x.k482x_s_lay(handle, lay), "k482x_s_lay"); }
        public void SCol(int col, int mode = K482x.ModeExternal) { Check(K482x.k482x_s_col(handle, col, mode), "k482x_s_col"); }
        public void SLtp(int ltp, int mode = K482x.ModeExternal) { Check(K482x.k482x_s_ltp(handle, ltp, mode), "k482x_s_ltp"); }
        public void SWid(int wid) { Check(K482x.k482x_s_wid(handle, wid), "k482x_s_wid"); }
        public void SMjs(int mjs, double mw = 0, double mh = 0, double md = 0, int col = 0, int mode = K482x.ModeExternal)
        {
            Check(K482x.k482x_s_mjs(handle, mjs, mw, mh, md, col, mode), "k482x_s_mjs");
        }
        public void SMbs(int mbs) { Check(K482x.k482x_s_mbs(handle, mbs), "k482x_s_mbs"); }
        public void SFont(string font) { Check(K482x.k482x_s_font(handle, K482x.Z(font)), "k482x_s_font"); }
        public void SPCol(int col, int mode = K482x.ModeExternal) { Check(K482x.k482x_s_pcol(handle, col, mode), "k482x_s_pcol"); }
        public void SSCol(int rgb) { Check(K482x.k482x_s_scol(handle, rgb), "k482x_s_scol"); }
        public void SSColRgb(int r, int g, int b) { Check(K482x.k482x_s_scol_rgb(handle, r, g, b), "k482x_s_scol_rgb"); }
        public void SAttr(int bits) { Check(K482x.k482x_s_attr(handle, bits), "k482x_s_attr"); }

        // --- entity commands (degenerate input writes nothing)
        public void SLine(double x1, double y1, double x2, double y2) { Check(K482x.k482x_s_line(handle, x1, y1, x2, y2), "k482x_s_line"); }
        public void SPLineStart() { Check(K482x.k482x_s_pline_start(handle), "k482x_s_pline_start"); }
        public void SPLineEnd() { Check(K482x.k482x_s_pline_end(handle), "k482x_s_pline_end"); }
        public void SPLineSet(double x1, double y1, double x2, double y2) { Check(K482x.k482x_s_pline_set(handle, x1, y1, x2, y2), "k482x_s_pline_set"); }
        public void SPLine() { Check(K482x.k482x_s_pline(handle), "k482x_s_pline"); }
        public void SPLineReset() { Check(K482x.k482x_s_pline_reset(handle), "k482x_s_pline_reset"); }
        public void STen(double x, double y) { Check(K482x.k482x_s_ten(handle, x, y), "k482x_s_ten"); }
        public void SMark(double x, double y, double bai, double ang, int cod) { Check(K482x.k482x_s_mark(handle, x, y, bai, ang, cod), "k482x_s_mark"); }
        public void SCircle(double x, double y, double r) { Check(K482x.k482x_s_circle(handle, x, y, r), "k482x_s_circle"); }
        public void SArc(double x, double y, double r, double sa, double ea, double h, double ka) { Check(K482x.k482x_s_arc(handle, x, y, r, sa, ea, h, ka), "k482x_s_arc"); }
        public void SText(int no, double x1, double y1, double x2, double y2, string text) { Check(K482x.k482x_s_text(handle, no, x1, y1, x2, y2, K482x.Z(text)), "k482x_s_text"); }
        public void SDim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2, string text)
        {
            Check(K482x.k482x_s_dim(handle, lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, K482x.Z(text)), "k482x_s_dim");
        }
        public void SSolid2(double x1, double y1, double x2, double y2) { Check(K482x.k482x_s_solid2(handle, x1, y1, x2, y2), "k482x_s_solid2"); }
        public void SSolid3(double x1, double y1, double x2, double y2, double x3, double y3) { Check(K482x.k482x_s_solid3(handle, x1, y1, x2, y2, x3, y3), "k482x_s_solid3"); }
        public void SSolid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
        {
            Check(K482x.k482x_s_solid4(handle, x1, y1, x2, y2, x3, y3, x4, y4), "k482x_s_solid4");
        }
        public void SSolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod) { Check(K482x.k482x_s_solid_c(handle, x, y, r, h, ka, sa, da, cod), "k482x_s_solid_c"); }
        public void SSolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod) { Check(K482x.k482x_s_solid_d(handle, x, y, r, h, ka, sa, da, cod), "k482x_s_solid_d"); }
        public void SSolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) { Check(K482x.k482x_s_solid_o(handle, x, y, r, h, ka, sa, da, ri), "k482x_s_solid_o"); }
        public void SSolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) { Check(K482x.k482x_s_solid_g(handle, x, y, r, h, ka, sa, da, ri), "k482x_s_solid_g"); }

        // --- re-emitting walks
        /// <summary>Writes every stored entity back (blocks excepted) with the overrides
        /// given (K482x.Keep keeps the stored value). poll is asked every 100 entities; true
        /// abandons the walk, empties the command buffer and makes the call return false.
        /// Without poll, Esc is read as the library's own walks do.</summary>
        public bool SEntAll(int lgrp = K482x.Keep, int lay = K482x.Keep, int col = K482x.Keep, int ltp = K482x.Keep,
                            int wid = K482x.Keep, int tcol = K482x.Keep, int mbs = K482x.Keep, int scol = K482x.Keep,
                            Func<bool> poll = null)
        {
            return Walk(false, lgrp, lay, col, ltp, wid, tcol, mbs, scol, poll);
        }

        /// <summary>As SEntAll, with the polylines rebuilt from the lines' curve numbers.</summary>
        public bool SEntAllP(int lgrp = K482x.Keep, int lay = K482x.Keep, int col = K482x.Keep, int ltp = K482x.Keep,
                             int wid = K482x.Keep, int tcol = K482x.Keep, int mbs = K482x.Keep, int scol = K482x.Keep,
                             Func<bool> poll = null)
        {
            return Walk(true, lgrp, lay, col, ltp, wid, tcol, mbs, scol, poll);
        }

        bool Walk(bool polylines, int lgrp, int lay, int col, int ltp, int wid, int tcol, int mbs, int scol,
                  Func<bool> poll)
        {
            Exception failure = null;
            K482x.PollFn callback = null;
            if (poll != null)
            {
                callback = user =>
                {
                    try { return poll() ? 1 : 0; }
                    catch (Exception e) { failure = e; return 1; }
                };
            }
            int status = polylines
                ? K482x.k482x_s_ent_allp(handle, lgrp, lay, col, ltp, wid, tcol, mbs, scol, callback, IntPtr.Zero)
                : K482x.k482x_s_ent_all(handle, lgrp, lay, col, ltp, wid, tcol, mbs, scol, callback, IntPtr.Zero);
            GC.KeepAlive(callback);
            if (failure != null) throw failure;
            return Check(status, polylines ? "k482x_s_ent_allp" : "k482x_s_ent_all") == (int)Status.Ok;
        }

        // --- attribute setters of the entity-adding interface
        public void ALGrp(int lgrp) { Check(K482x.k482x_a_lgrp(handle, lgrp), "k482x_a_lgrp"); }
        public void ALay(int lay) { Check(K482x.k482x_a_lay(handle, lay), "k482x_a_lay"); }
        public void ACol(int col, int mode = K482x.ModeExternal) { Check(K482x.k482x_a_col(handle, col, mode), "k482x_a_col"); }
        public void ALtp(int ltp, int mode = K482x.ModeExternal) { Check(K482x.k482x_a_ltp(handle, ltp, mode), "k482x_a_ltp"); }
        public void AWid(int wid) { Check(K482x.k482x_a_wid(handle, wid), "k482x_a_wid"); }
        public void AMjs(int mjs, double mw = 0, double mh = 0, double md = 0, int col = 0, int mode = K482x.ModeExternal)
        {
            Check(K482x.k482x_a_mjs(handle, mjs, mw, mh, md, col, mode), "k482x_a_mjs");
        }
        public void AMbs(int mbs) { Check(K482x.k482x_a_mbs(handle, mbs), "k482x_a_mbs"); }
        public void AFont(string font) { Check(K482x.k482x_a_font(handle, K482x.Z(font)), "k482x_a_font"); }
        public void APCol(int col, int mode = K482x.ModeExternal) { Check(K482x.k482x_a_pcol(handle, col, mode), "k482x_a_pcol"); }
        public void ASCol(int rgb) { Check(K482x.k482x_a_scol(handle, rgb), "k482x_a_scol"); }
        public void ASColRgb(int r, int g, int b) { Check(K482x.k482x_a_scol_rgb(handle, r, g, b), "k482x_a_scol_rgb"); }
        public void AAttr(int bits) { Check(K482x.k482x_a_attr(handle, bits), "k482x_a_attr"); }

        /// <summary>The attributes the next added entity gets.</summary>
        public Attr WorkingAttr
        {
            get { Attr a; Check(K482x.k482x_get_working_attr(handle, out a), "k482x_get_working_attr"); return a; }
        }

        // --- entity adders: true when added, false when the input was degenerate. The
        // attributes are the working ones unless given.
        bool Added(int status, string function)
        {
            ++generation;
            return Check(status, function) == (int)Status.Ok;
        }

        public bool ALine(double x1, double y1, double x2, double y2)
        {
            return Added(K482x.k482x_a_line(handle, IntPtr.Zero, x1, y1, x2, y2), "k482x_a_line");
        }
        public bool ALine(Attr at, double x1, double y1, double x2, double y2)
        {
            return Added(K482x.k482x_a_line(handle, ref at, x1, y1, x2, y2), "k482x_a_line");
        }
        public bool ATen(double x, double y) { return Added(K482x.k482x_a_ten(handle, IntPtr.Zero, x, y), "k482x_a_ten"); }
        public bool ATen(Attr at, double x, double y) { return Added(K482x.k482x_a_ten(handle, ref at, x, y), "k482x_a_ten"); }
        public bool AMark(double x, double y, double bai, double ang, int cod)
        {
            return Added(K482x.k482x_a_mark(handle, IntPtr.Zero, x, y, bai, ang, cod), "k482x_a_mark");
        }
        public bool ACircle(double x, double y, double r) { return Added(K482x.k482x_a_circle(handle, IntPtr.Zero, x, y, r), "k482x_a_circle"); }
        public bool ACircle(Attr at, double x, double y, double r) { return Added(K482x.k482x_a_circle(handle, ref at, x, y, r), "k482x_a_circle"); }
        public bool AArc(double x, double y, double r, double sa, double ea, double h, double ka)
        {
            return Added(K482x.k482x_a_arc(handle, IntPtr.Zero, x, y, r, sa, ea, h, ka), "k482x_a_arc");
        }
        public bool AText(int no, double x1, double y1, double x2, double y2, string text)
        {
            return Added(K482x.k482x_a_text(handle, IntPtr.Zero, no, x1, y1, x2, y2, K482x.Z(text)), "k482x_a_text");
        }
        public bool AText(Attr at, int no, double x1, double y1, double x2, double y2, string text)
        {
            return Added(K482x.k482x_a_text(handle, ref at, no, x1, y1, x2, y2, K482x.Z(text)), "k482x_a_text");
        }
        public bool ADim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2, string text)
        {
            return Added(K482x.k482x_a_dim(handle, IntPtr.Zero, lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, K482x.Z(text)), "k482x_a_dim");
        }
        public bool ASolid2(double x1, double y1, double x2, double y2)
        {
            return Added(K482x.k482x_a_solid2(handle, IntPtr.Zero, x1, y1, x2, y2), "k482x_a_solid2");
        }
        public bool ASolid3(double x1, double y1, double x2, double y2, double x3, double y3)
        {
            return Added(K482x.k482x_a_solid3(handle, IntPtr.Zero, x1, y1, x2, y2, x3, y3), "k482x_a_solid3");
        }
        public bool ASolid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
        {
            return Added(K482x.k482x_a_solid4(handle, IntPtr.Zero, x1, y1, x2, y2, x3, y3, x4, y4), "k482x_a_solid4");
        }
        public bool ASolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod)
        {
            return Added(K482x.k482x_a_solid_c(handle, IntPtr.Zero, x, y, r, h, ka, sa, da, cod), "k482x_a_solid_c");
        }
        public bool ASolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod)
        {
            return Added(K482x.k482x_a_solid_d(handle, IntPtr.Zero, x, y, r, h, ka, sa, da, cod), "k482x_a_solid_d");
        }
        public bool ASolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri)
        {
            return Added(K482x.k482x_a_solid_o(handle, IntPtr.Zero, x, y, r, h, ka, sa, da, ri), "k482x_a_solid_o");
        }
        public bool ASolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri)
        {
            return Added(K482x.k482x_a_solid_g(handle, IntPtr.Zero, x, y, r, h, ka, sa, da, ri), "k482x_a_solid_g");
        }
    }
}

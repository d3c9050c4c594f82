#!/usr/bin/env python3
"""Writes the scenery beside the track modules (assets/Prefabs/Track/Scenery/*.json).

Everything is on layer 13, the background layer the camera draws far away in the normal look
and hides in the dash and finish looks. Near the track: grass, hills, trees, giant dumbbells
and banners, fogged like the track. Far away: mountains and clouds whose materials stay out of
the fog (they lie beyond its end); the mountains stand on the camera's height, so they rise
from the haze at the horizon and nothing fogged nearer ever stands in front of them.
One template per module length: Short (20, the start, with ground behind it), SideA and SideB
(30), Long (40, the finish).

Run from the repository root:  python3 tools/track_scenery.py
"""
import json
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "Prefabs", "Track", "Scenery")
L=13
def node(name,pos,shape,size,color,rot=None,scale=None,fog=True,smooth=0.1,rounding=None,segments=None,children=None):
    mesh={"Shape":shape}
    if size: mesh["Size"]=size
    if rounding is not None: mesh["Rounding"]=rounding
    if segments: mesh["Segments"]=segments
    mat={"BaseColor":color,"Smoothness":smooth}
    if not fog: mat["Fog"]=False
    t={"position":[round(p,2) for p in pos]}
    if rot: t["rotation"]=rot
    if scale: t["scale"]=scale
    n={"name":name,"layer":L,"transform":t,"components":[{"type":"MeshRenderer","Mesh":mesh,"Material":mat}]}
    if children: n["children"]=children
    return n
def group(name,pos,children,rot=None):
    t={"position":[round(p,2) for p in pos]}
    if rot: t["rotation"]=rot
    return {"name":name,"layer":L,"transform":t,"children":children}

def tree(name,x,z,h=1.0,crown="#3FA34D",round_=False):
    kids=[node("Trunk",[0,1.0*h,0],"Cylinder",[0.5*h,2.0*h,0.5*h],"#8B5A3C")]
    if round_:
        kids.append(node("Crown",[0,2.9*h,0],"Sphere",[2.6*h,2.6*h,2.6*h],crown,segments=10))
    else:
        kids.append(node("Crown",[0,3.2*h,0],"Cone",[2.8*h,3.6*h,2.8*h],crown,segments=8))
    return group(name,[x,-0.5,z],kids)
def dumbbell(name,x,z,yaw=0,s=1.0):
    kids=[node("Bar",[0,1.6*s,0],"Cylinder",[0.45*s,9*s,0.45*s],"#6B7685",rot=[0,0,90],smooth=0.6)]
    for side in (-1,1):
        kids.append(node("PlateBig%s"%("L" if side<0 else "R"),[side*3.3*s,1.6*s,0],"Disc",[3.2*s,0.7*s,3.2*s],"#E8503F",rot=[0,0,90],smooth=0.4))
        kids.append(node("PlateSmall%s"%("L" if side<0 else "R"),[side*3.9*s,1.6*s,0],"Disc",[2.2*s,0.45*s,2.2*s],"#2F3A4A",rot=[0,0,90],smooth=0.4))
    return group(name,[x,-0.5,z],kids,rot=[0,yaw,0])
def banner(name,x,z,color="#FFC23D",yaw=0):
    kids=[node("PoleL",[-2.2,2.5,0],"Cylinder",[0.25,5,0.25],"#F4F4F4"),
          node("PoleR",[2.2,2.5,0],"Cylinder",[0.25,5,0.25],"#F4F4F4"),
          node("Cloth",[0,4.0,0],"Box",[4.4,1.6,0.12],color,smooth=0.05),
          node("Stripe",[0,4.0,-0.08],"Box",[4.4,0.35,0.06],"#FFFFFF",smooth=0.05)]
    return group(name,[x,-0.5,z],kids,rot=[0,yaw,0])
def hill(name,x,z,w,h,d,color):
    return node(name,[x,-0.6,z],"Sphere",[w,h*2,d],color,segments=16)
def cloud(name,x,y,z,s=1.0):
    kids=[node("Puff1",[0,0,0],"Sphere",[6*s,3*s,4*s],"#FFFFFF",fog=False,segments=10),
          node("Puff2",[2.6*s,0.6*s,0.3*s],"Sphere",[4.4*s,2.8*s,3.4*s],"#FFFFFF",fog=False,segments=10),
          node("Puff3",[-2.4*s,-0.2*s,-0.2*s],"Sphere",[4*s,2.2*s,3*s],"#F4FAFF",fog=False,segments=10)]
    return group(name,[x,y,z],kids)

def side(length, seed, variant):
    random.seed(seed)
    kids=[]
    # grass beside the track, a little below its top
    if length<=20:
        kids.append(node("GrassBehind",[0,-0.75,-15],"Box",[5,0.5,30],"#86CF63",smooth=0.0))
    for sx in (-1,1):
        back=30 if length<=20 else 0
        kids.append(node("Grass%s"%("L" if sx<0 else "R"),[sx*22.5,-0.75,(length-back)/2],"Box",[40,0.5,length+back],"#86CF63",smooth=0.0))
    # hills hugging the grass
    cols=["#6DBF5B","#7FCB63","#5FAF55"]
    for i,sx in enumerate((-1,1)):
        kids.append(hill("Hill%d"%i,sx*(24+6*((seed+i)%2)),length*(0.3+0.4*i),18,5+2*((seed+i)%3),16,cols[(seed+i)%3]))
    # trees
    n=3 if length<=20 else 4 if length<=30 else 5
    for i in range(n):
        sx=-1 if i%2==0 else 1
        z=(i+0.5)*length/n
        x=sx*(6.5+random.uniform(0,5))
        kids.append(tree("Tree%d"%i,x,z,random.uniform(0.8,1.3),random.choice(["#3FA34D","#4DB45A","#2E9444"]),round_=(i+seed)%2==0))
    if variant==0:
        kids.append(dumbbell("Dumbbell",-(10+seed%3),length*0.55,yaw=20+seed*7,s=1.0))
    else:
        kids.append(banner("Banner",11,length*0.35,["#FFC23D","#FF6F91","#49C6E5"][seed%3],yaw=-15))
        kids.append(dumbbell("Dumbbell",12,length*0.8,yaw=-30,s=0.8))
    # farther silhouettes: out of the fog, hazier colours, and clouds
    far=[]
    # Based at the camera's height (see the module docstring).
    for i,sx in enumerate((-1,1)):
        h=26+10*((seed+i)%3)
        far.append(node("Mountain%d"%i,[sx*(45+30*((seed+i)%3)),6.5+h/2,length*0.5+320+40*i],"Cone",[110,h,70],["#9CC3DA","#A9CBE0","#93BBD4"][(seed+i)%3],segments=7,smooth=0.0))
    far.append(node("Ridge",[(-1 if seed%2 else 1)*15,6.5+9,length*0.5+460],"Cone",[220,18,90],"#B5D3E6",segments=9,smooth=0.0))
    for node_ in far:
        node_["components"][0]["Material"]["Fog"]=False
    kids+=far
    kids.append(cloud("Cloud",(-1 if seed%2 else 1)*(18+seed%4*7),16+seed%3*3,length*0.5+190,1.6))
    return {"type":"Template","name":"Scenery","children":kids}

specs={"Short":(20,1,0),"SideA":(30,2,0),"SideB":(30,3,1),"Long":(40,4,1)}
for name,(length,seed,variant) in specs.items():
    d=side(length,seed,variant)
    d["name"]="Scenery"+name
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(d, f, indent=1)
        f.write("\n")
